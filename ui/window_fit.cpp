/*
 * Adds the frame before comparing with the free area, limits and centres that outer rectangle,
 * then takes the frame off again.
 */
#include "window_fit.h"

namespace qvn {

std::optional<QRect> fitted_geometry(QSize wanted, QMargins frame, QRect available)
{
    const QSize framed = wanted.grownBy(frame);
    if (framed.width() <= available.width() && framed.height() <= available.height())
        return std::nullopt;
    const QSize size = framed.boundedTo(available.size());
    QRect placed(QPoint(), size);
    placed.moveCenter(available.center());
    return placed.marginsRemoved(frame);
}

} // namespace qvn
