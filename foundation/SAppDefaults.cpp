#include "foundation/SAppDefaults.h"


bool SAppDefaults::Load(const SFileSpec& file)
{
    SFileSpec defaults = file;
    if (!defaults.IsSet()) {
        defaults.SetToAppFolder();
        defaults.SetName("Data.def");
    }
    if (!DUZODatabase::Load(defaults) &&
        !CreateNew("AppDefaults"))
        return false;
    // The getters read the children of the root; a file with another root has no such node, so
    // every getter finds nothing and answers its default.
    SetNode(SelectSingleNode("/AppDefaults"));
    return true;
}
