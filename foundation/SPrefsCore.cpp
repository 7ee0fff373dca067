/*
 * Gives each preference record its table of items and owns the records as a group. GetItem hands
 * out one code and field address per index, which is how the storing code reaches the fields. The
 * user record adds hooks: flags are packed into UpL2 before writing and unpacked after loading,
 * the frame rate is checked, and the library folder lives in a separate machine-wide value.
 * SPrefsCore loads and saves the records and lets them share one failure flag.
 */
#include "foundation/SPrefsCore.h"

#include "foundation/SLocationCore.h"
#include "foundation/SampleTime.h"
#include "platform/fs/SFileSystem.h"

#include <iterator>
#include <utility>

namespace {

using SItem = std::pair<uint32_t, SContainerField>;

template <size_t N>
uint32_t ItemAt(const SItem (&items)[N], int32_t index, SContainerField& field)
{
    // Indices are 1-based, and 0 past the end tells a caller walking the items to stop; field is
    // not touched then.
    if (index < 1 || size_t(index) > N)
        return 0;
    field = items[index - 1].second;
    return items[index - 1].first;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Startup

uint32_t SPrefsStartup::GetItem(int32_t index, SContainerField& field)
{
    // Built on each call because it holds addresses of this object's own fields.
    const SItem items[] = {{FourCC("SuDs"), &SuDs}};
    return ItemAt(items, index, field);
}

// ---------------------------------------------------------------------------------------------
// User

uint32_t SPrefsUser::GetItem(int32_t index, SContainerField& field)
{
    // A code identifies the stored item, so changing one cuts the field off from what earlier
    // saves stored.
    const SItem items[] = {
        {FourCC("FrSv"), &FrSv}, {FourCC("LbMd"), &LbMd}, {FourCC("DsFR"), &DsFR},
        {FourCC("UpL1"), &UpL1}, {FourCC("UpL2"), &UpL2}, {FourCC("UpL3"), &UpL3},
        {FourCC("UpL4"), &UpL4}, {FourCC("UpL5"), &UpL5}, {FourCC("ExTS"), &ExTS},
    };
    return ItemAt(items, index, field);
}

void SPrefsUser::BeforeWrite()
{
    // The item table knows UpL2, not m_flags, so the working flags have to be copied over before
    // Write walks the table; OnLoaded does the reverse.
    UpL2 = int32_t(m_flags.GetFlags());
}

void SPrefsUser::OnLoaded()
{
    m_flags = SBitFlags(uint32_t(UpL2));
}

int SPrefsUser::AfterRead()
{
    SetFrameRate(DsFR);
    CRegistry shared;
    std::string stored;
    // The conditions are tested in order and all must hold: key opened, value read, text not
    // empty, and the path a folder at this moment. Otherwise the default location is used.
    if (shared.Open(SRegistryRoot::LocalMachine, kPrefsSharedKey) == 0 &&
        shared.GetString(kLibraryFilesFolderValue, stored) == 0 && !stored.empty() &&
        fsys::KindOf(stored) == fsys::SKind::kFolder)
        SetLibraryFolder(SFileSpec(stored, true));
    else
        SetDefaultLibraryFolder();
    return 0;
}

int SPrefsUser::AfterWrite()
{
    CRegistry shared;
    // A machine-wide key that cannot be opened does not fail the save of the user record.
    if (shared.Open(SRegistryRoot::LocalMachine, kPrefsSharedKey) != 0)
        return 0;
    // A default folder is stored as no value at all, so a later load asks for the default location
    // afresh.
    if (m_libraryFolder.IsSet() && !m_libraryFolderIsDefault) {
        std::string path = m_libraryFolder.GetFolderPath();
        // Strips trailing slashes but keeps a lone root: "/a/b//" becomes "/a/b", "/" stays.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        (void)shared.SetString(kLibraryFilesFolderValue, path);
    } else {
        (void)shared.DeleteValue(kLibraryFilesFolderValue);
    }
    return 0;
}

void SPrefsUser::SetFlag(int bit, bool on)
{
    // bit must be 0 to 31; bit 3 gives the mask 8. The record is saved only when SetBits answers
    // true.
    if (m_flags.SetBits(1u << bit, on))
        (void)Save();
}

void SPrefsUser::SetFrameRate(int32_t framesPerSecond)
{
    // Frame steps divide by the rate: one that cannot count frames (0 from a damaged record, a
    // negative one, one above the sample rate) is replaced by the default.
    DsFR = IsUsableFrameRate(framesPerSecond) ? framesPerSecond : kDefaultFrameRate;
    DisplayFrameRate = DsFR;
}

void SPrefsUser::SetLibraryFolder(const SFileSpec& folder)
{
    m_libraryFolder = folder;
    m_libraryFolderIsDefault = false;
}

void SPrefsUser::SetDefaultLibraryFolder()
{
    m_libraryFolder = m_locations.GetLocation(kLocLibraries);
    m_libraryFolderIsDefault = true;
}

// ---------------------------------------------------------------------------------------------
// App

uint32_t SPrefsApp::GetItem(int32_t index, SContainerField& field)
{
    const SItem items[] = {
        {FourCC("HnWn"), &HnWn}, {FourCC("AtSr"), &AtSr}, {FourCC("BlwR"), &BlwR}, {FourCC("SqwR"), &SqwR},
        {FourCC("VdwR"), &VdwR}, {FourCC("KdwR"), &KdwR}, {FourCC("BrwR"), &BrwR}, {FourCC("CowR"), &CowR},
        {FourCC("ShWv"), &ShWv}, {FourCC("ShTb"), &ShTb}, {FourCC("ShVl"), &ShVl}, {FourCC("ApR1"), &ApR1},
        {FourCC("ApR2"), &ApR2}, {FourCC("ApR3"), &ApR3}, {FourCC("ApR4"), &ApR4}, {FourCC("ApR5"), &ApR5},
        {FourCC("ApR6"), &ApR6}, {FourCC("ApR7"), &ApR7}, {FourCC("ApB1"), &ApB1}, {FourCC("ApB2"), &ApB2},
        {FourCC("ApB3"), &ApB3}, {FourCC("ApB4"), &ApB4}, {FourCC("ApB5"), &ApB5}, {FourCC("ApL1"), &ApL1},
        {FourCC("ApL2"), &ApL2}, {FourCC("ApL3"), &ApL3}, {FourCC("ApL4"), &ApL4}, {FourCC("ApL5"), &ApL5},
    };
    return ItemAt(items, index, field);
}

// ---------------------------------------------------------------------------------------------
// The core part

SPrefsCore::SPrefsCore(const SLocationCore& locations)
    : m_startup(std::make_unique<SPrefsStartup>()), m_user(std::make_unique<SPrefsUser>(locations)),
      m_app(std::make_unique<SPrefsApp>())
{
    // One store holds the three records: when it cannot be written the user hears it once.
    m_startup->ShareFailureReport(&m_failureReported);
    m_user->ShareFailureReport(&m_failureReported);
    m_app->ShareFailureReport(&m_failureReported);
}

SPrefsCore::~SPrefsCore() = default;

int SPrefsCore::LoadAll()
{
    int status = m_user->Load();
    // Has to follow Load, as OnLoaded fills the flags from the record. Flags of 0 are taken as
    // none stored and replaced by the defaults.
    if (m_user->GetFlags() == 0)
        m_user->SetFlags(kDefaultUserFlags);
    const int appStatus = m_app->Load();
    // The app record is loaded whatever the first status was; the user record's failure takes
    // precedence.
    return status != 0 ? status : appStatus;
}

int SPrefsCore::SaveStartupAndUser()
{
    const int startup = m_startup->Save();
    const int user = m_user->Save();
    // Both saves have been tried by now, so a startup failure does not keep the user record from
    // being stored.
    return startup != 0 ? startup : user;
}

int SPrefsCore::SaveApp()
{
    return m_app->Save();
}

// The record stays owned by this object; an unknown number gives null.
SPrefsBase* SPrefsCore::GetRecord(int record)
{
    switch (record) {
    case PREFS_STARTUP_RECORD: return m_startup.get();
    case PREFS_USER_RECORD: return m_user.get();
    case PREFS_APP_RECORD: return m_app.get();
    default: return nullptr;
    }
}
