#include "foundation/SAppDefaults.h"

#include "foundation/internal/ProgramFolder.h"

bool SAppDefaults::Load(const std::string& file)
{
    if (!DUZODatabase::Load(file.empty() ? foundation_internal::ProgramFile("Data.def") : file) &&
        !CreateNew("AppDefaults"))
        return false;
    // The getters read the children of the root; a file with another root has no such node, so
    // every getter finds nothing and answers its default.
    SetNode(SelectSingleNode("/AppDefaults"));
    return true;
}
