// The platform-neutral half of the core's message dialog: the one road by which failures and
// questions reach the user. An operation's code becomes a message key (KeyForError), the key's text
// comes from the string database and is filled with detail texts by the safe formatter, and the
// platform class shows the result in a box. The shell's message dialog derives from this class and
// implements ShowMessage and ShowMessageOnce with real boxes; tests use tests/fakes/FakeMessageDialog.h.
// A hand-off of the core (foundation/SCore.h): reach it through HandOff<SMessageDialogBase>(). User-interface thread only; the boxes are modal.
#pragma once

#include <cstdint>
#include <string>

/** Kinds of message box. */
enum : int {
    kMessageQuestion = 0,     // OK and Cancel, question icon
    kMessageInformation = 1,  // OK, information icon
    kMessagePlain = 2,        // OK, no icon (an unknown kind acts the same)
    kMessageYesNoCancel = 3,  // Yes, No and Cancel, question icon: Yes is the OK answer
};

/** The code of a cancelled operation: reported by nobody. */
constexpr int kErrUserCancelled = -128;

/** The message key of a failure code: the table of the system's codes, "ERR_GENERIC" for a code
    without a row, the empty key for 300 to 302. */
std::string KeyForError(int code);

class SMessageDialogBase
{
public:
    virtual ~SMessageDialogBase() = default;

    /** Reports a failure inside a message of the caller's own: the key's text is filled with the
        error text of the code (the text of KeyForError, filled with the code as passed in) and the
        extra text, in an information box. Shows nothing for a cancelled operation. True. */
    virtual bool ShowErrorText(const std::string& key, int code, const std::string& extra);
    /** Reports a failure with the standard detail text "<code> <context>" under the code's key, in
        an information box. The context is a four-character code (FourCC("SvSq")) naming the
        failing operation. Shows nothing for a cancelled operation. True. */
    virtual bool ShowError(int code, uint32_t context);
    /** Shows the key's text filled with the two texts (ComposeMessage) in a box of the kind. True
        when the user pressed OK. */
    virtual bool ShowMessage(const std::string& key, int kind, const std::string& text1,
                             const std::string& text2) = 0;
    /** A message the user can switch off for good: message number n (from 1) is bit n - 1 of the
        App preference item "ApL1". False at once, showing nothing, when it is switched off; else
        true when the user pressed OK. */
    virtual bool ShowMessageOnce(const std::string& key, int number, const std::string& text1,
                                 const std::string& text2) = 0;
    /** The code to report for a code; unchanged unless a platform class knows better. */
    virtual int TranslateError(int code) { return code; }

    /** The text ShowMessage shows: the key's text from the string database filled with the two
        texts, or, when the key has no text, the two texts joined by an empty line. */
    static std::string ComposeMessage(const std::string& key, const std::string& text1, const std::string& text2);
    /** The text ShowMessageOnce shows: the key's text filled with the two texts (empty when the key
        has no text). */
    static std::string ComposeMessageOnce(const std::string& key, const std::string& text1, const std::string& text2);

    /** The dialog of a program without windows: shows nothing, and every box answers Cancel. */
    static SMessageDialogBase& DoNothing();
};
