/*
 * Reports a slider's drag positions to one callback and its final values to another, so that a
 * drag settles at most once.
 */
#include "foundation/ui/WSliderInput.h"

#include <QAbstractSlider>

#include <memory>

void FollowSliderInput(QAbstractSlider* slider, std::function<void(int)> moving, std::function<void(int)> settled)
{
    auto pickedUpAt = std::make_shared<int>(slider->value());
    QObject::connect(slider, &QAbstractSlider::sliderPressed, slider,
                     [slider, pickedUpAt] { *pickedUpAt = slider->value(); });
    if (moving)
        QObject::connect(slider, &QAbstractSlider::sliderMoved, slider, [moving](int position) { moving(position); });
    if (!settled)
        return;
    // Without tracking the value itself changes after the release, and valueChanged reports it.
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider, settled](int value) {
        if (!slider->isSliderDown())
            settled(value);
    });
    // With tracking, a drag from 10 to 25 settles here with 25, and one back to 10 settles
    // nothing. Without it, position and value still differ here, and valueChanged reports
    // afterwards.
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [slider, settled, pickedUpAt] {
        if (slider->sliderPosition() == slider->value() && slider->value() != *pickedUpAt)
            settled(slider->value());
    });
}
