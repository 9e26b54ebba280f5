#include "window/window_font.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace {

bool CaptionsFit(const QFont &font, const std::vector<FixedCaption> &captions) {
    const QFontMetrics metrics(font);
    for (const FixedCaption &caption : captions) {
        if (metrics.horizontalAdvance(caption.text) > caption.width) return false;
    }
    return true;
}

}  // namespace

QFont WindowFont(const std::vector<FixedCaption> &captions) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);
    if (QFontDatabase::hasFamily(font.family())) return font;

    font.setFamily(QStringLiteral("sans-serif"));
    for (int stretch : {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed}) {
        font.setStretch(stretch);
        if (CaptionsFit(font, captions)) break;
    }
    return font;
}
