#include "categories.h"

#include <algorithm>

namespace qvn {

// Only the name is lower-cased, so the sub-paths in the table and MODELCREATOR have to be lower
// case already to match.
bool is_category_folder(QStringView name)
{
    const QString folded = name.toString().toLower();
    const auto first_folder = [](const QString &sub_path) { return sub_path.section(u'/', 0, 0); };
    return std::any_of(FIXED_CATEGORIES.begin(), FIXED_CATEGORIES.end(),
                       [&](const PreviewPair &pair) { return first_folder(pair.sub_path) == folded; })
        || folded == MODELCREATOR;
}

} // namespace qvn
