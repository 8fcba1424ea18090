/*
 * Asks at start-up whether to draw with Direct3D or DirectDraw. cBootData holds the choice and the
 * skip flag, read from and written to the boot path. A modal dialog binds its two radio buttons
 * and check box to those fields. AskBackEnd loads the data, shows the dialog unless skip is set,
 * and turns the choice into the settings' Direct3D flag.
 */
#include "shell/boot_dialog.h"

#include "core/report.h"
#include "core/sjis_text.h"
#include "data/ed_system.h"
#include "data/path_table.h"
#include "shell/dialog_controls.h"
#include "shell/system_ini.h"

cBootData g_BootData;

cBootData::cBootData()
{
    // Defaults after Clear: choice 1, the Direct3D radio's value, and skip off so the dialog is
    // shown.
    Clear();
    nChoice = 1;
    bSkip = 0;
}

void cBootData::RegisterMembers(int)
{
    ClearMemberTables();
    AddField4(&nChoice, 1);
    AddField4(&bSkip, 1);
}

namespace {

class cBootDialog : public cDialog {
public:
    cBootDialog()
    {
        using plat::CtlKind;
        // Wide enough for the sentence about System.ini on one line.
        m_Template.width = 500;
        m_Template.controls = {
            {0, CtlKind::GroupBox, Sjis("描画モード"), false, true},
            {IDC_BOOT_D3D, CtlKind::Radio, "Direct3D", false, true},
            {IDC_BOOT_DDRAW, CtlKind::Radio, "DirectDraw", false, false},
            {0, CtlKind::Static, Sjis("詳細な設定は環境設定ファイル「System.ini」で行って下さい。"),
             false, true},
            {IDC_BOOT_SKIP, CtlKind::Check, Sjis("次回からこのダイアログを表示しない"), false,
             true},
            {IDC_BOOT_START, CtlKind::PushButton, Sjis("ゲーム開始"), true, true},
            {IDC_BOOT_QUIT, CtlKind::PushButton, Sjis("ゲーム中止"), false, false},
        };
        // Both radios write the same int, Direct3D as 1 and DirectDraw as 0, so ControlsToData
        // stores the value of whichever is checked.
        m_Radios[0].m_Bound = m_Radios[1].m_Bound = &g_BootData.nChoice;
        m_Radios[0].m_Value = 1;
        m_Radios[1].m_Value = 0;
        m_Check.m_Bound = &g_BootData.bSkip;
    }

protected:
    void OnInitDialog() override
    {
        m_Ref->setCaption(g_System.strTitle);
        m_Radios[0].Attach(this, IDC_BOOT_D3D);
        m_Radios[1].Attach(this, IDC_BOOT_DDRAW);
        m_Check.Attach(this, IDC_BOOT_SKIP);
        // The list is filled here because cDialog::onInit clears it just before calling
        // OnInitDialog.
        m_Controls = {&m_Radios[0], &m_Radios[1], &m_Check};
        DataToControls();
    }
    void OnCommand(int id) override
    {
        if (id == IDC_BOOT_START) {
            ControlsToData();
            // The choice holds for this run even when it cannot be kept.
            if (!g_BootData.SaveFile(g_PathTable[PATH_BOOT]))
                Report("%s could not be written", g_PathTable[PATH_BOOT]);
            Close(1);
        } else if (id == IDC_BOOT_QUIT) {
            Close(0);
        }
    }

private:
    cRadioBind m_Radios[2];
    cCheckBind m_Check;
};

} // namespace

bool AskBackEnd(SYSTEMINI& settings)
{
    LoadFile(g_BootData, g_PathTable[PATH_BOOT]);
    if (g_BootData.bSkip == 0) {
        cBootDialog dialog;
        // DoModal gives 0 for the quit button, for closing the window, and when the dialog is
        // already open.
        if (dialog.DoModal() == 0) {
            Report("start-up ended: the player quit at the start-up dialog");
            return false;
        }
    }
    // Any stored choice other than 1 turns Direct3D off: a file holding 2 gives DirectDraw.
    settings.Direct3D = g_BootData.nChoice == 1 ? 1 : 0;
    return true;
}
