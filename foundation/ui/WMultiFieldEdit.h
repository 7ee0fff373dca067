// An edit line made of fixed-width fields with fixed texts between them, of which one field is
// always selected; the caret never shows; it paints in the window colours (WColorEdit). Keys and
// clicks move between fields as SMultiFieldText says; the window only shows the text and forwards
// input. WTimeValueEditNoHours is the time edit:
// select-all (Ctrl+A, the focus arriving by Tab, or the click that brings the focus) selects the
// whole time, and what its rules could not take shows as a tip under the field.
#pragma once

#include "foundation/SMultiFieldText.h"
#include "foundation/STimeValueFields.h"

#include "foundation/ui/WColorEdit.h"

class WMultiFieldEdit : public WColorEdit
{
    Q_OBJECT
public:
    explicit WMultiFieldEdit(QWidget* parent = nullptr);

    /** See SMultiFieldText::SetFormat; the text is rebuilt. */
    bool SetFormat(const std::vector<std::string>& fieldTexts, const std::vector<std::string>& separators,
                   const std::string& prefix = std::string(), const std::string& suffix = std::string());
    bool SetFieldTexts(const std::vector<std::string>& texts);
    bool SelectField(int index);
    int GetCurrentField() const { return Fields().GetCurrentField(); }

    /** The key of a key press as the field rules name it. */
    static SMultiFieldText::Key KeyOf(const QKeyEvent& event);

signals:
    /** The user changed the fields (a key or a character was handled). */
    void edited();

protected:
    virtual const SMultiFieldText& Fields() const { return m_fields; }
    /** The characters shown selected: the current field's. */
    virtual SMultiFieldText::Span Selection() const { return Fields().GetSelection(); }
    /** Select-all; the base has no whole selection. */
    virtual void OnSelectAll() {}
    /** Why the last input was not taken as typed; empty when it was. */
    virtual std::string Notice() const { return std::string(); }
    /** A key press; the base moves between fields. */
    virtual void OnKey(SMultiFieldText::Key key) { m_fields.KeyDown(key); }
    /** A typed character; ignored by the base. */
    virtual void OnChar(char character) { (void)character; }
    virtual void OnClick(int characterIndex) { m_fields.ClickAt(characterIndex); }
    /** Shows the text with the current field selected. */
    void Rebuild();

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /** Shows the notice as a tip under the field, or hides the tip when there is none. */
    void ShowNotice();

    SMultiFieldText m_fields;
    bool m_selectAllOnPress = false;  // the focus came with a click: that click selects everything
    bool m_noticeShown = false;
};

class WTimeValueEditNoHours final : public WMultiFieldEdit
{
    Q_OBJECT
public:
    explicit WTimeValueEditNoHours(QWidget* parent = nullptr);

    bool SetFields(int minutes, int seconds, int frames);
    void SetTime(int32_t samples);
    int32_t GetTime() const { return m_time.GetTime(); }
    const STimeValueFields& Time() const { return m_time; }
    /** What the last input could not take, as the tip shows it; empty when all was taken. */
    QString NoticeText() const { return QString::fromStdString(m_time.GetNotice()); }

protected:
    const SMultiFieldText& Fields() const override { return m_time.Text(); }
    SMultiFieldText::Span Selection() const override { return m_time.GetSelection(); }
    void OnSelectAll() override { m_time.SelectAll(); }
    std::string Notice() const override { return m_time.GetNotice(); }
    void OnKey(SMultiFieldText::Key key) override { m_time.KeyDown(key); }
    void OnChar(char character) override { m_time.TypeChar(character); }
    void OnClick(int characterIndex) override { m_time.ClickAt(characterIndex); }

private:
    STimeValueFields m_time;
};
