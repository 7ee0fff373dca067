#include "shell/STonvaleCore.h"

#include "foundation/SChanges.h"
#include "media/SMediaLayer.h"
#include "platform/fs/SFileSystem.h"
#include "model/SSeqElementFlex.h"

namespace {
const char* const kDefaultExportNameTemplate = "#SN - #BN [#SM;#SS;#SF]";
const int32_t kMinimumMediaLayerVersion = 0x05010000;
const char* const kMasterCatalogueName = "Master Libraries.TXL";
}

STonvaleCore::STonvaleCore()
{
    SetCore(this);
    SSeqElementFlex::RegisterKind();  // element lists make adaptive elements ('eFLX')
}

STonvaleCore::~STonvaleCore()
{
    if (!m_shutDown)
        Shutdown();
}

bool STonvaleCore::StartStage1()
{
    return LoadStringDatabase();
}

int STonvaleCore::StartStage2()
{
    SetAllLocations();
    if (!StartQuickTime(true, kMinimumMediaLayerVersion, GetStartupPrefs().SuDs))
        return kErrMediaLayerMissing;
    return LoadAll();
}

bool STonvaleCore::StartStage3()
{
    SetStatus("Initializing...", 0);
    // The installer's job on other systems: the libraries folder gets the shipped master catalogue.
    const std::string master = GetLocation(kLocLibraries).GetFullPath() + "/" + kMasterCatalogueName;
    const std::string shipped = GetLocation(kLocProgramFolder).GetFullPath() + "/" + kMasterCatalogueName;
    if (fsys::KindOf(master) == fsys::SKind::kMissing && fsys::KindOf(shipped) == fsys::SKind::kFile)
        fsys::CopyFile(shipped, master);
    if (!OpenDatabases()) {
        ShowMessage("LIBMGR_CANNOT_OPEN_LIBRARY_DATABASE", kMessagePlain, std::string(), std::string());
        return false;
    }
    SPrefsUser& user = GetUserPrefs();
    if (user.GetExportNameTemplate().empty())
        user.SetExportNameTemplate(kDefaultExportNameTemplate);
    SaveStartupAndUser();
    return true;
}

bool STonvaleCore::PreDispatch(int32_t id, intptr_t parameter)
{
    return ConsumeModelMessage(id, parameter);
}

void STonvaleCore::SetStatus(const std::string& text, int percent)
{
    if (m_statusSink)
        m_statusSink(text, percent);
}

bool STonvaleCore::ShowMessage(const std::string& key, int kind, const std::string& text1, const std::string& text2)
{
    if (!m_boxes)
        return false;
    return m_boxes->Show(ComposeMessage(key, text1, text2), kind);
}

bool STonvaleCore::ShowMessageOnce(const std::string& key, int number, const std::string& text1,
                                   const std::string& text2)
{
    if (number < 1 || number > 32 || !m_boxes)
        return false;
    SPrefsApp& app = GetAppPrefs();
    const uint32_t bit = 1u << (number - 1);
    if (static_cast<uint32_t>(app.ApL1) & bit)
        return false;
    bool dontShowAgain = false;
    const bool ok = m_boxes->ShowOnce(ComposeMessageOnce(key, text1, text2), dontShowAgain);
    if (dontShowAgain)
        app.ApL1 = static_cast<int32_t>(static_cast<uint32_t>(app.ApL1) | bit);
    return ok;
}

void STonvaleCore::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    SaveApp();
    if (SMovieEngine* engine = PeekMovieEngine())
        engine->StopAll();
    MessagesShutDown = true;
    StopQuickTime();
    if (GetCore() == this)
        SetCore(nullptr);
}
