#pragma once

#include "preview_plan.h"

#include <QList>
#include <QString>
#include <QStringList>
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

inline const QStringList EXOCAD_MODELCREATOR_PATHS = {
    QStringLiteral("modelcreator/implants"),
    QStringLiteral("modelcreator/attachments"),
    QStringLiteral("modelcreator/plates"),
};

inline const QString MODELCREATOR = QStringLiteral("modelcreator");

// Whether a top-level folder name, ignoring letter case, is the first
// folder of a sub-path the preview knows for either kind of host.
bool is_category_folder(QStringView name);

} // namespace qvn
