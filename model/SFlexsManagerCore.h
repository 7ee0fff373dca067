// The core's part that holds the adaptive layers of all cues in use: the layer manager, made empty
// on first use and deleted, with every layer and block, when the core is destroyed. A part the
// program's core owns; the core hands it to the parts that use it.
#pragma once

#include "model/SFlexsManager.h"

#include <memory>

class SFlexsManagerCore
{
public:
    SFlexsManagerCore() = default;
    virtual ~SFlexsManagerCore() = default;
    SFlexsManagerCore(const SFlexsManagerCore&) = delete;
    SFlexsManagerCore& operator=(const SFlexsManagerCore&) = delete;

    /** The manager, created empty on the first call. */
    SFlexsManager& GetFlexsManager()
    {
        if (!m_manager)
            m_manager = std::make_unique<SFlexsManager>();
        return *m_manager;
    }
    /** True once the manager exists. */
    bool HasFlexsManager() const { return m_manager != nullptr; }

private:
    std::unique_ptr<SFlexsManager> m_manager;
};
