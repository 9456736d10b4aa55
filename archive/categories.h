#pragma once

#include "preview_plan.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace qvn {

// The host library's own categories, in the order their tabs appear.
inline const QList<PreviewPair> FIXED_CATEGORIES = {
    {QStringLiteral("implant"), QStringLiteral("implant")},
    {QStringLiteral("surgicalguide"), QStringLiteral("surgicalguide")},
    {QStringLiteral("attachments"), QStringLiteral("attachments")},
    {QStringLiteral("teeth"), QStringLiteral("teeth")},
    {QStringLiteral("articulator"), QStringLiteral("articulator")},
    {QStringLiteral("bar"), QStringLiteral("bar")},
    {QStringLiteral("bolts"), QStringLiteral("bolts")},
    {QStringLiteral("retentions"), QStringLiteral("retentions")},
    {QStringLiteral("orthO"), QStringLiteral("ortho")},
    {QStringLiteral("prosthetictoothsets"), QStringLiteral("prosthetictoothsets")},
    {QStringLiteral("prosthetictoothpresets"), QStringLiteral("prosthetictoothpresets")},
};

// The library's folder of model-creator parts: never a tab of its own, some
// hosts preview sub-folders of it.
inline const QString MODELCREATOR = QStringLiteral("modelcreator");

// Whether a top-level folder name, ignoring letter case, is one of the
// library's category folders: a fixed category's first folder or the
// model-creator folder.
bool is_category_folder(QStringView name);

} // namespace qvn
