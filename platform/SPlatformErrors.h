// Failure codes of our own platform stand-ins: codes that no system code uses, never renumbered.
// The system's own codes (0, the media layer's negative codes such as -43, -34, -108, -8969, the
// program's 200-series, -128 cancelled) live with the subsystems that define them.
// Each stand-in owns one block of 100 below and declares its codes in its own header.
#pragma once

enum : int {
    kErrPlatformFirst = -30000,
    kErrFsFirst = -30000,        // platform/fs: files, folders, volumes
    kErrRegistryFirst = -30100,  // platform/registry
    kErrMovieFirst = -30200,     // platform/movie: the movie toolbox
    kErrNetFirst = -30300,       // web reads and writes (http status, certificates, time-outs)
    kErrArchiveFirst = -30400,   // zip extraction
    kErrMsiFirst = -30500,       // platform/msi
    kErrAudioFirst = -30600,     // playback output
    kErrCdFirst = -30700,        // CD reading
    kErrXmlFirst = -30800,       // XML and XPath
    kErrInstanceFirst = -30900,  // the hand-over from a second instance to the running one
    kErrModelFirst = -31000,     // the model's own checks (element lists)
    kErrPlatformLast = -31099,
};
