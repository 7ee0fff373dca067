/*
 * Opens, sets up and closes toolbox components that export a movie's sound. Opening for a file
 * type closes the previous component, looks for an exporter of that type and gives a new instance
 * the default sound format; sound settings can then replace that format. Settings need an open
 * exporter, and the base destructor closes the instance.
 */
#include "media/SQTExportComponent.h"

#include "foundation/SFourCharCode.h"

SQTComponent::~SQTComponent()
{
    Close();
}

int SQTComponent::Close()
{
    if (!m_instance)
        return 0;
    const int result = CloseComponent(*m_instance);
    m_instance.reset();
    return result;
}

uint32_t SQTComponent::GetComponentFlags() const
{
    return m_component ? GetComponentDescription(m_component).flags : 0;
}

SQTExportComponent::SQTExportComponent(uint32_t fileType)
{
    Open(fileType);
}

bool SQTExportComponent::Open(uint32_t fileType)
{
    if (fileType == 0)
        return false;
    Close();
    m_fileType = fileType;
    // The 'snd ' type must export to a handle in memory; other types must export to files.
    const uint32_t flags = fileType == FourCC("snd ") ? kCanMovieExportToHandle : kCanMovieExportFiles;
    m_component = FindNextComponent(nullptr, {kMovieExportType, fileType, FourCC("soun"), flags, flags});
    if (m_component)
        m_instance = OpenComponent(m_component);
    if (m_instance) {
        SSoundDesc description;
        description.MakeDefault();
        SetSampleDescription(description);
    }
    return IsOpen();
}

int SQTExportComponent::SetSampleDescription(const SSoundDesc& description)
{
    auto* exporter = dynamic_cast<CMovieExporter*>(m_instance.get());
    if (!exporter)
        return kErrMovieNoComponent;
    return exporter->SetSampleDescription(description.Bytes(), kSoundMediaType);
}

int SQTExportComponent::SetSoundSettings(int code)
{
    SSoundDesc description;
    description.MakeDefault();
    description.SetDataFormat(FourCC("twos"));
    description.SetChannels(2);
    description.SetSampleSize(16);
    switch (code) {
    // Rates are 16.16 fixed point: 0x5622 in the high half is 22050, 0xAC44 is 44100 and 0xBB80 is
    // 48000.
    case 1: description.SetSampleRate(0x56220000); break;
    case 2: description.SetSampleRate(0xAC440000); break;
    case 3: description.SetSampleRate(0xBB800000); break;
    case 4:
        description.SetDataFormat(FourCC("ima4"));
        description.SetSampleRate(0x56220000);
        break;
    default: break;
    }
    return SetSampleDescription(description);
}
