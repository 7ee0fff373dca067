// The progress display of a file operation (copy, move, delete): the shell shows it in a progress
// box with a cancel button; quiet operations have none. Called on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

class SFileProgress
{
public:
    virtual ~SFileProgress() = default;
    /** Before the first step: the box's title ("Copying Files...", "Moving Files...",
        "Deleting Files...") and the bytes (or, for deletion, items) the operation will handle. */
    virtual void Begin(const std::string& title, uint64_t total) = 0;
    /** The item being handled and the bytes (items) done so far; false cancels the operation. */
    virtual bool Update(const std::string& itemName, uint64_t done) = 0;
    /** After the last step, also after a failure or a cancel. */
    virtual void End() = 0;
};
