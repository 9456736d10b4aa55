/*
 * Builds the shield icon from the first source that yields a picture. The shell's stock icon is
 * asked for in its small and large sizes, then the icon resource built into Windows is loaded, and
 * only if both give nothing is a shield painted here. Both system sources pass through
 * pixmap_of(), which returns a null pixmap on failure, so the icon stays null until a source has
 * succeeded.
 */
#include "shield_icon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <windows.h>
#include <shellapi.h>

namespace qvn {

namespace {

QPixmap pixmap_of(HICON handle)
{
    ICONINFO parts{};
    if (!handle || !GetIconInfo(handle, &parts))
        return {};
    // GetIconInfo hands over copies of both bitmaps, which the caller must delete; the icon handle
    // itself stays with the caller.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    return QPixmap::fromImage(QImage::fromHICON(handle));
}

// Quartered blue and yellow, as Windows draws it, for a system that has
// none to give (Wine).
QPixmap drawn_shield(int size)
{
    QPixmap shield(size, size);
    shield.fill(Qt::transparent);
    QPainter painter(&shield);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath outline;
    outline.moveTo(s * 0.5, s * 0.04);
    outline.lineTo(s * 0.9, s * 0.18);
    outline.cubicTo(s * 0.9, s * 0.62, s * 0.72, s * 0.84, s * 0.5, s * 0.96);
    outline.cubicTo(s * 0.28, s * 0.84, s * 0.1, s * 0.62, s * 0.1, s * 0.18);
    outline.closeSubpath();
    painter.setClipPath(outline);
    const QColor blue(0x1c, 0x5f, 0xc8);
    const QColor yellow(0xf5, 0xc2, 0x1b);
    painter.fillRect(QRectF(0, 0, s / 2, s / 2), blue);
    painter.fillRect(QRectF(s / 2, 0, s / 2, s / 2), yellow);
    painter.fillRect(QRectF(0, s / 2, s / 2, s / 2), yellow);
    painter.fillRect(QRectF(s / 2, s / 2, s / 2, s / 2), blue);
    // With the clip still on, the outer half of the outline's stroke would be cut away.
    painter.setClipping(false);
    // The pen scales with the picture: 1 pixel wide at size 16, 2 at size 32.
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), s / 16));
    painter.drawPath(outline);
    return shield;
}

} // namespace

// The system's own, also where the style has none (an offscreen window).
QIcon shield_icon()
{
    QIcon icon;
    for (const UINT size : {SHGSI_SMALLICON, SHGSI_LARGEICON}) {
        SHSTOCKICONINFO info{};
        info.cbSize = sizeof info;
        if (FAILED(SHGetStockIconInfo(SIID_SHIELD, SHGSI_ICON | size, &info)))
            continue;
        const QPixmap pixmap = pixmap_of(info.hIcon);
        // An icon got with SHGSI_ICON belongs to the caller; the pixmap is already a copy.
        DestroyIcon(info.hIcon);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    if (icon.isNull()) {
        // An LR_SHARED icon belongs to the system and must not be destroyed, unlike the ones
        // above.
        const QPixmap pixmap = pixmap_of(static_cast<HICON>(
            LoadImageW(nullptr, IDI_SHIELD, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)));
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    if (icon.isNull()) {
        icon.addPixmap(drawn_shield(16));
        icon.addPixmap(drawn_shield(32));
    }
    return icon;
}

} // namespace qvn
