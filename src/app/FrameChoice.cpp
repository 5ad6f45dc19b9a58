// Reading --detail and --aspect, and the shape they give in a window of a given size.
#include "app/FrameChoice.h"

#include <stdexcept>

namespace mirt {

namespace {

// Decimal digits only, no leading zero, at most MaxAspectTerm; -1 otherwise.
int AspectTerm(const std::string& text) {
    // The limit of four characters also keeps std::stoi within int range, so it cannot throw here.
    if (text.empty() || text.size() > 4 || text[0] == '0' ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int value = std::stoi(text);
    return value <= MaxAspectTerm ? value : -1;
}

} // namespace

// The choice is written only once the text is accepted, so a throw leaves it as it was.
void ParseDetail(const std::string& text, TFrameChoice& choice) {
    if (text == "auto") {
        choice.AutoDetail = true;
        choice.Detail = 1;
        return;
    }
    // The length test comes first, so "12" is refused instead of being read as 1.
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + MaxDetail) {
        choice.AutoDetail = false;
        choice.Detail = text[0] - '0';
        return;
    }
    throw std::invalid_argument("--detail: '" + text + "' is not 1, 2, 3, 4 or auto");
}

void ParseAspect(const std::string& text, TFrameChoice& choice) {
    if (text == "fill") {
        choice.Fill = true;
        choice.AspectWidth = choice.AspectHeight = 0;
        return;
    }
    const size_t colon = text.find(':');
    // A missing colon yields -1 for both terms and ends in the same refusal as a bad number. In
    // "16:9:2" the second term is "9:2", which fails the digit test.
    const int w = colon == std::string::npos ? -1 : AspectTerm(text.substr(0, colon));
    const int h = colon == std::string::npos ? -1 : AspectTerm(text.substr(colon + 1));
    if (w < 1 || h < 1 || !AspectAllowed(w, h))
        throw std::invalid_argument("--aspect: '" + text +
                                    "' is not W:H (whole numbers, W/H from 1/8 to 8, e.g. 16:9, "
                                    "21:9, 4:3) or fill");
    choice.Fill = false;
    choice.AspectWidth = w;
    choice.AspectHeight = h;
}

TFrameShape HeadlessFrameShape(const TFrameChoice& choice) {
    // A width and height of 0 ask ShapeFor for the exact frame's shape.
    return ShapeFor(choice.AutoDetail ? 1 : choice.Detail, choice.Fill ? 0 : choice.AspectWidth,
                    choice.Fill ? 0 : choice.AspectHeight);
}

TFrameShape WindowFrameShape(const TFrameChoice& choice, int drawableWidth, int drawableHeight) {
    const bool follows = choice.Fill && drawableWidth > 0 && drawableHeight > 0;
    // ParseAspect stores 0:0 for fill, so an empty drawable falls back to the exact frame's shape
    // through these same fields.
    const int aspectWidth = follows ? drawableWidth : choice.AspectWidth;
    const int aspectHeight = follows ? drawableHeight : choice.AspectHeight;
    if (!choice.AutoDetail)
        return ShapeFor(choice.Detail, aspectWidth, aspectHeight);
    // Tried from the largest detail down, so the first shape that fits is the answer. Detail 1 is
    // returned below without a test, even when the drawable is smaller than its frame.
    for (int detail = MaxDetail; detail > 1; --detail) {
        const TFrameShape shape = ShapeFor(detail, aspectWidth, aspectHeight);
        if (shape.Width() <= drawableWidth && shape.Height() <= drawableHeight)
            return shape;
    }
    return ShapeFor(1, aspectWidth, aspectHeight);
}

int NextDetail(int detail) {
    return detail >= MaxDetail ? 1 : detail + 1;
}

} // namespace mirt
