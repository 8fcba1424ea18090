/*
 * Implements the binding controls and the modal dialog run. The platform calls onInit, onCommand
 * and onClose, each storing the live dialog reference, and DoModal clears that reference and the
 * control list when the run ends. Edits keep the last text that fit and put it back when a change
 * no longer fits. Check boxes and radios copy ints in each direction, each only while bound and
 * the dialog is open.
 */
#include "shell/dialog_controls.h"

#include "core/dbcs.h"

#include <algorithm>

void cControl::Attach(cDialog* dialog, int id)
{
    m_Dialog = dialog;
    m_Id = id;
}

// With n = 10 in character mode a line holds 10 characters and the whole text at most 2 * 11 - 1 =
// 21 bytes; in byte mode a line holds 1024 bytes and the text at most 11.
void cEditCtrl::SetEditBinding(int id, std::string* bound, int n, int characterMode)
{
    m_Id = id;
    m_Bound = bound;
    m_MaxLength = n + 1;
    m_CharacterMode = characterMode;
    m_MaxPerLine = characterMode ? n : 1024;
    m_MaxLines = 1;
}

bool cEditCtrl::Fits(const std::string& text) const
{
    int lines = 0;
    std::size_t start = 0;
    // An empty text counts no lines and fits. Lines split at CR LF, so "ab\r\ncd" is two lines and
    // fails the one-line limit.
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        const int length =
            m_CharacterMode ? CountChars(line.c_str()) : static_cast<int>(line.size());
        if (length > m_MaxPerLine) return false;
        ++lines;
        if (end == std::string::npos) break;
        start = end + 2;
    }
    if (lines > m_MaxLines) return false;
    // The bound string holds at most its bytes (two per character).
    const int bytes = static_cast<int>(text.size());
    return bytes <= (m_CharacterMode ? 2 * m_MaxLength - 1 : m_MaxLength);
}

void cEditCtrl::Setup(cDialog* dialog)
{
    Attach(dialog, m_Id);
    std::string text = m_Bound ? *m_Bound : std::string();
    // A text longer than the edit allows is cut from its end, never in the
    // middle of a character.
    while (!text.empty() && !Fits(text))
        text.resize(DbcsSafeLength(text.c_str(), text.size() - 1));
    m_Previous = text;
    if (m_Dialog && m_Dialog->m_Ref) m_Dialog->m_Ref->setText(m_Id, text);
}

void cEditCtrl::DataToControl()
{
    if (m_Bound && m_Dialog && m_Dialog->m_Ref) {
        std::string text = *m_Bound;
        while (!text.empty() && !Fits(text))
            text.resize(DbcsSafeLength(text.c_str(), text.size() - 1));
        m_Dialog->m_Ref->setText(m_Id, text);
        m_Previous = text;
    }
}

void cEditCtrl::ControlToData()
{
    if (m_Bound && m_Dialog && m_Dialog->m_Ref) *m_Bound = m_Dialog->m_Ref->text(m_Id);
}

void cEditCtrl::OnChange()
{
    if (!m_Dialog || !m_Dialog->m_Ref) return;
    const std::string text = m_Dialog->m_Ref->text(m_Id);
    if (Fits(text)) {
        m_Previous = text;
        return;
    }
    m_Dialog->m_Ref->setText(m_Id, m_Previous);
}

void cCheckBind::DataToControl()
{
    if (m_Bound && m_Dialog && m_Dialog->m_Ref) m_Dialog->m_Ref->setCheck(m_Id, *m_Bound);
}

void cCheckBind::ControlToData()
{
    if (m_Bound && m_Dialog && m_Dialog->m_Ref) *m_Bound = m_Dialog->m_Ref->check(m_Id);
}

void cRadioBind::DataToControl()
{
    if (m_Bound && m_Dialog && m_Dialog->m_Ref)
        m_Dialog->m_Ref->setCheck(m_Id, *m_Bound == m_Value ? 1 : 0);
}

void cRadioBind::ControlToData()
{
    // Only the checked radio writes, so an unchecked one leaves the int alone.
    if (m_Bound && m_Dialog && m_Dialog->m_Ref && m_Dialog->m_Ref->check(m_Id)) *m_Bound = m_Value;
}

int cDialog::DoModal()
{
    // A second DoModal while one runs is refused with 0.
    if (m_Open) return 0;
    m_Open = true;
    m_Controls.clear();
    const int result = plat::runModalDialog(m_Template, *this);
    m_Open = false;
    // Once the run ends the reference is cleared, so the bind methods and Close do nothing until
    // the next run.
    m_Ref = nullptr;
    m_Controls.clear();
    return result;
}

void cDialog::Close(int result)
{
    if (m_Ref) m_Ref->end(result);
}

void cDialog::DataToControls()
{
    for (cControl* c : m_Controls)
        c->DataToControl();
}

void cDialog::ControlsToData()
{
    for (cControl* c : m_Controls)
        c->ControlToData();
}

void cDialog::onInit(plat::DialogRef& dialog)
{
    m_Ref = &dialog;
    m_Controls.clear();
    OnInitDialog();
}

void cDialog::onCommand(plat::DialogRef& dialog, int id, int code)
{
    m_Ref = &dialog;
    // Edit updates go to the first control with that id and never reach OnCommand.
    if (code == plat::kEditUpdate) {
        for (cControl* c : m_Controls) {
            if (c->m_Id != id) continue;
            c->OnChange();
            return;
        }
        return;
    }
    OnCommand(id);
}

void cDialog::onClose(plat::DialogRef& dialog)
{
    m_Ref = &dialog;
    // Closing the window ends the dialog with 0.
    Close(0);
}
