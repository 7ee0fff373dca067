// FFmpeg speaks only of fatal trouble: a file it cannot read is an answer code here, not a log line.
#pragma once

void QuietFfmpegLog();
