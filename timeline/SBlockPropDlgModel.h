// The rules of the fade options window (WBlockPropDlg): the fades and the smoothing of one element at a time,
// stepping to the previous and next element of its sequence. The check boxes and sliders go
// straight into the element; an element is taken up for editing (its range selected, the
// element-edit flag set, so a commit does not refit it in its sequence) and its change is committed
// when the dialog moves on or closes. The flag never outlives the dialog.
#pragma once

#include <cstdint>
#include <string>

class SElementBasic;

class SBlockPropDlgModel
{
public:
    static constexpr int32_t kSliderMaximum = 441000;  // ten seconds
    static constexpr int32_t kSliderTick = 44100;

    /** Takes the element up for editing. */
    explicit SBlockPropDlgModel(SElementBasic* element);
    /** Commits a pending change and clears the element-edit flag. */
    ~SBlockPropDlgModel();
    SBlockPropDlgModel(const SBlockPropDlgModel&) = delete;
    SBlockPropDlgModel& operator=(const SBlockPropDlgModel&) = delete;

    // --- what the window shows -------------------------------------------------------------------------
    bool GetFadeIn() const { return m_fadeIn; }
    bool GetFadeOut() const { return m_fadeOut; }
    bool GetSmooth() const { return m_smooth; }
    int32_t GetFadeInLength() const;
    int32_t GetFadeOutLength() const;
    /** "Fade Options: <name>". */
    std::string GetCaption() const;
    /** Why smoothing into the next block may not work, or empty. */
    std::string GetSmoothingNote() const;
    /** "%0.1f Seconds" of a sample count. */
    static std::string FormatSeconds(int32_t samples);
    bool CanSmooth() const;
    bool HasPrevious() const;
    bool HasNext() const;
    SElementBasic* GetElement() const { return m_element; }
    bool IsChanged() const { return m_changed; }

    // --- what the user does ------------------------------------------------------------------------------
    void ClickFadeIn(bool on);
    /** Off also turns smoothing off. */
    void ClickFadeOut(bool on);
    /** On also turns the fade-out on; only with a source. */
    void ClickSmooth(bool on);
    void MoveFadeIn(int32_t samples);
    void MoveFadeOut(int32_t samples);
    /** Steps to the previous or next element (nothing at either end). */
    void Previous();
    void Next();
    /** Close: commits the element's pending change. */
    void Close();
    /** Escape: steps to the previous element while there is one; on the first element it closes
        (as Close). True when the dialog is to end. */
    bool Escape();

private:
    /** The check states from the element's flags. */
    void Load();
    /** The element's flags from the check states. */
    void Save();
    /** Commits the element taken up before when it changed; takes the current one up. */
    void TakeUp();

    SElementBasic* m_element;            // the element shown (not owned)
    SElementBasic* m_takenUp = nullptr;  // the element whose change is pending (not owned)
    bool m_fadeIn = false;
    bool m_fadeOut = false;
    bool m_smooth = false;
    bool m_changed = false;
};
