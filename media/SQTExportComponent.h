// Movie-export components: SQTComponent holds one opened component instance of the movie toolbox;
// SQTExportComponent opens the exporter of a file type ('WAVE' files, 'snd ' sound in memory),
// gives it the sound description to produce and sets the sound settings of the export quality.
#pragma once

#include "media/SSoundDesc.h"
#include "platform/movie/CComponents.h"

#include <memory>

class SQTComponent
{
public:
    SQTComponent() = default;
    virtual ~SQTComponent();
    SQTComponent(const SQTComponent&) = delete;
    SQTComponent& operator=(const SQTComponent&) = delete;

    virtual bool IsOpen() const { return m_instance != nullptr; }
    /** Closes the instance when there is one: the toolbox's result, else 0. */
    virtual int Close();
    /** The component's flags; 0 without a component. */
    virtual uint32_t GetComponentFlags() const;

    CComponentInstance* GetInstance() const { return m_instance.get(); }

protected:
    CComponent m_component = nullptr;
    std::unique_ptr<CComponentInstance> m_instance;
};

class SQTExportComponent : public SQTComponent
{
public:
    SQTExportComponent() = default;
    /** Opens the exporter of the file type. */
    explicit SQTExportComponent(uint32_t fileType);

    /** Opens the exporter of a file type ('snd ': one that exports to memory, else one that exports
        files), closing an open one first, and gives it the default sound description. False for a
        file type of 0 (nothing changes) or when no such exporter exists. */
    bool Open(uint32_t fileType);
    /** The exporter's sound description becomes this one. kErrMovieNoComponent without an instance. */
    int SetSampleDescription(const SSoundDesc& description);
    /** 16-bit stereo 'twos' at 22050 (code 1), 44100 (2) or 48000 Hz (3); 'ima4' at 22050 (4);
        44100 for any other code. */
    int SetSoundSettings(int code);
    uint32_t GetFileType() const { return m_fileType; }

private:
    uint32_t m_fileType = 0;
};
