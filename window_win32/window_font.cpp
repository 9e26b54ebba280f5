#include "window_win32/window_font.h"

#include <algorithm>

namespace win32 {

namespace {

HFONT CreateFace(int dots_per_inch, int average_width) {
    // A negative height asks for the character height: 8.25 points of 72 to the inch.
    const int height = -MulDiv(825, dots_per_inch, 7200);
    return CreateFontW(height, average_width, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
}

// How much narrower the font must be for every caption to fit: 1 where they all do.
double FitRatio(HDC context, const std::vector<FixedCaption> &captions) {
    double ratio = 1;
    for (const FixedCaption &caption : captions) {
        SIZE extent{};
        GetTextExtentPoint32W(context, caption.text.c_str(), static_cast<int>(caption.text.size()), &extent);
        if (extent.cx > caption.width) ratio = std::min(ratio, static_cast<double>(caption.width) / extent.cx);
    }
    return ratio;
}

}  // namespace

HFONT CreateWindowFont(int dots_per_inch, const std::vector<FixedCaption> &captions) {
    HFONT font = CreateFace(dots_per_inch, 0);
    HDC context = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(context, font);
    const double ratio = FitRatio(context, captions);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, previous);
    ReleaseDC(nullptr, context);
    if (ratio >= 1 || metrics.tmAveCharWidth <= 1) return font;
    DeleteObject(font);
    return CreateFace(dots_per_inch, static_cast<int>(metrics.tmAveCharWidth * ratio));
}

}  // namespace win32
