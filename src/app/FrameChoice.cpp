// Choosing the window's frame shape from the options and the window's size.
#include "app/FrameChoice.h"

namespace mirt {

TFrameShape ChooseFrameShape(const TShapeChoice& choice, int drawableWidth, int drawableHeight) {
    const bool follows = choice.Fill && drawableWidth > 0 && drawableHeight > 0;
    const int aspectWidth = follows ? drawableWidth : choice.AspectWidth;
    const int aspectHeight = follows ? drawableHeight : choice.AspectHeight;
    if (choice.Detail != DetailAuto)
        return ShapeFor(choice.Detail, aspectWidth, aspectHeight);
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
