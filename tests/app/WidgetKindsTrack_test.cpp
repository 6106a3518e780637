// The kinds that map values to positions on a track: the picker, the slider and the colour
// picker; track clicks, marker drags, clamping, what they play and when they report.
#include "app/gui/WidgetPickRgb.h"
#include "app/gui/WidgetPicker.h"
#include "app/gui/WidgetSlider.h"
#include "tests/app/WidgetKindsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kinds_fixture;
using widget_fixture::Listener;
using Sounds = std::vector<std::string>;

// A drag displacement of so many values along an axis of that extent.
Vector3 Along(float values, float extent, float valuesY = 0.0f, float extentY = 1.0f) {
    // Dividing a displacement by the extent gives the change in value, so Along(0.2, -40) is a
    // move of -8 in x and raises the value by 0.2. By default y does not move.
    return Vector3(values * extent, valuesY * extentY, 0.0f);
}

// The "Picker" box runs from x -10 to 30, which gives origin 30 and extent -40. A new widget
// stands at the middle of its track, with the marker at 0.5 * -40 + 30 = 10.
TEST_F(KindsTest, TracksMapValueZeroToTheirGreatestX) {
    auto picker = Make<PickerWidget>(WIDGET_PICKER);
    EXPECT_FLOAT_EQ(TRACK_ORIGIN, picker->Axis().origin);
    EXPECT_FLOAT_EQ(TRACK_EXTENT, picker->Axis().extent);
    picker->RefreshLabel();
    EXPECT_FLOAT_EQ(0.5f * TRACK_EXTENT + TRACK_ORIGIN, MarkerX(*picker, "Repere"));
    EXPECT_EQ(Drawn(*picker, picker->Label()), Shown(*picker));
    auto slider = Make<SliderWidget>(WIDGET_SLIDER);
    EXPECT_FLOAT_EQ(TRACK_ORIGIN, slider->Axis().origin);
    EXPECT_FLOAT_EQ(TRACK_EXTENT, slider->Axis().extent);
    EXPECT_FLOAT_EQ(0.5f, slider->Value());
    EXPECT_FLOAT_EQ(0.1f, slider->Step());
    EXPECT_FLOAT_EQ(0.0f, slider->Minimum());
    EXPECT_FLOAT_EQ(1.0f, slider->Maximum());
    EXPECT_FLOAT_EQ(0.5f, slider->Position());
}

TEST_F(KindsTest, PickerJumpsToATrackClickAndReportsWhenTheDragEnds) {
    Listener listener;
    auto picker = Make<PickerWidget>(WIDGET_PICKER);
    picker->Setup("opacity", 0xBAFFEB11, &listener, 4, nullptr);

    // The u coordinate of the click becomes the value, which puts the marker at 0.25 * -40 + 30 =
    // 20. False means no report yet, since the click has also begun a drag; the two sounds belong
    // to the jump and to the start of the drag.
    EXPECT_FALSE(Click(*picker, "Picker", 0.25f));
    EXPECT_FLOAT_EQ(0.25f, picker->value);
    EXPECT_FLOAT_EQ(0.25f * TRACK_EXTENT + TRACK_ORIGIN, MarkerX(*picker, "Repere"));
    EXPECT_EQ((Sounds{"click2.wav", "click.wav"}), Played());
    EXPECT_EQ(CAPTURE_FIRST, picker->Capture());

    EXPECT_FALSE(picker->Drag(Along(0.2f, TRACK_EXTENT)));
    EXPECT_FLOAT_EQ(0.45f, picker->value);
    // The drag keeps its own unclamped position: 0.45 + 2.0 = 2.45 gives value 1, and moving back
    // by 1.5 gives 0.95. Had it continued from the clamped 1, the result would be 0.
    EXPECT_FALSE(picker->Drag(Along(2.0f, TRACK_EXTENT)));
    EXPECT_FLOAT_EQ(1.0f, picker->value); // clamped, though the drag went on past the end
    EXPECT_FALSE(picker->Drag(Along(-1.5f, TRACK_EXTENT)));
    EXPECT_FLOAT_EQ(0.95f, picker->value);
    EXPECT_FLOAT_EQ(0.95f * TRACK_EXTENT + TRACK_ORIGIN, MarkerX(*picker, "Repere"));
    EXPECT_TRUE(Played().empty());

    // True tells the caller that a report is now due; the picker holds it back until the drag is
    // over.
    EXPECT_TRUE(picker->EndCapture());
    EXPECT_EQ(CAPTURE_NONE, picker->Capture());
    EXPECT_EQ(Sounds{"click2.wav"}, Played());
    ASSERT_TRUE(picker->Notify());
    EXPECT_FLOAT_EQ(0.95f, listener.reports.back().record.words[3].f);

    // The marker starts a drag from where the value is.
    EXPECT_FALSE(Click(*picker, "Repere", 0.1f));
    EXPECT_FLOAT_EQ(0.95f, picker->value);
    EXPECT_EQ(Sounds{"click.wav"}, Played());
    picker->Drag(Along(-0.05f, TRACK_EXTENT));
    EXPECT_FLOAT_EQ(0.9f, picker->value);
    picker->EndCapture();
    // The plate itself is not part of the track, so clicking it starts no drag.
    EXPECT_FALSE(Click(*picker, "fond", 0.1f));
    EXPECT_EQ(CAPTURE_NONE, picker->Capture());
}

TEST_F(KindsTest, SliderTrackClicksStepTowardTheClickWithinTheRange) {
    // The click gives only a direction: the value moves one step towards it and stops at the
    // range's ends. From 15 in 10 to 20 the marker is at 0.5, so a click at 0.8 adds the step of 2
    // and gives 17. From 19 the same step would reach 21 and is held at 20. A click right on the
    // marker, 0.5 against 0.5, moves nothing.
    const struct {
        float minimum, maximum, step, value, u, expected;
    } cases[] = {
        {0.0f, 1.0f, 0.1f, 0.5f, 0.9f, 0.6f},     {0.0f, 1.0f, 0.1f, 0.5f, 0.1f, 0.4f},
        {0.0f, 1.0f, 0.1f, 1.0f, 1.5f, 1.0f},     {0.0f, 1.0f, 0.1f, 0.95f, 0.99f, 1.0f},
        {0.0f, 1.0f, 0.1f, 0.05f, 0.0f, 0.0f},    {0.0f, 1.0f, 0.1f, 0.5f, 0.5f, 0.5f},
        {10.0f, 20.0f, 2.0f, 15.0f, 0.8f, 17.0f}, {10.0f, 20.0f, 2.0f, 19.0f, 0.95f, 20.0f},
    };
    Listener listener;
    auto slider = Make<SliderWidget>(WIDGET_SLIDER);
    slider->Setup("slider", 0xBAFFE003, &listener, 0xB1DA55E, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SCOPED_TRACE(c.u);
        // The range is set first, because the later values such as 15 lie outside the 0 to 1 range
        // of the cases before them.
        slider->SetRange(c.minimum, c.maximum, c.step);
        slider->SetValue(c.value);
        EXPECT_TRUE(Click(*slider, "Picker", c.u)); // reported even when it did not move
        EXPECT_FLOAT_EQ(c.expected, slider->Value());
        // Position is the value's share of the range: 17 in 10 to 20 gives 0.7, so the marker goes
        // to 0.7 * -40 + 30 = 2.
        const float position = (c.expected - c.minimum) / (c.maximum - c.minimum);
        EXPECT_FLOAT_EQ(position, slider->Position());
        EXPECT_FLOAT_EQ(position * TRACK_EXTENT + TRACK_ORIGIN, MarkerX(*slider, "Repere"));
        EXPECT_EQ(Sounds{"click2.wav"}, Played());
        // Unlike the picker, the slider does not begin a drag from a track click.
        EXPECT_EQ(CAPTURE_NONE, slider->Capture());
        ASSERT_TRUE(slider->Notify());
        EXPECT_FLOAT_EQ(c.expected, listener.reports.back().record.words[3].f);
    }
}

// A slider drag returns true at each step, even for a move of zero, so listeners can follow it
// live. The picker reports only at the end.
TEST_F(KindsTest, SliderReportsAtEveryDragStep) {
    auto slider = Make<SliderWidget>(WIDGET_SLIDER);
    // This range is 2 wide, so positions and values differ: position 0.75 stands for 0.75 * 2 - 1
    // = 0.5.
    slider->SetRange(-1.0f, 1.0f, 0.25f);
    slider->SetValue(0.0f);
    EXPECT_FALSE(Click(*slider, "Repere"));
    EXPECT_EQ(CAPTURE_FIRST, slider->Capture());
    EXPECT_EQ(Sounds{"click.wav"}, Played());

    EXPECT_TRUE(slider->Drag(Along(0.25f, TRACK_EXTENT)));
    EXPECT_FLOAT_EQ(0.75f, slider->Position());
    EXPECT_FLOAT_EQ(0.5f, slider->Value());
    EXPECT_FLOAT_EQ(0.75f * TRACK_EXTENT + TRACK_ORIGIN, MarkerX(*slider, "Repere"));
    EXPECT_TRUE(slider->Drag(Vector3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(slider->Drag(Along(5.0f, TRACK_EXTENT)));
    EXPECT_FLOAT_EQ(1.0f, slider->Value());
    // The overshoot is remembered here as well: 0.75 + 5.0 - 5.5 = 0.25, which is value -0.5.
    EXPECT_TRUE(slider->Drag(Along(-5.5f, TRACK_EXTENT)));
    EXPECT_FLOAT_EQ(0.25f, slider->Position());
    EXPECT_FLOAT_EQ(-0.5f, slider->Value());

    // False, because the drag steps have already reported and the end brings nothing new.
    EXPECT_FALSE(slider->EndCapture());
    EXPECT_EQ(CAPTURE_NONE, slider->Capture());
    EXPECT_EQ(Sounds{"click2.wav"}, Played());
}

TEST_F(KindsTest, SliderRandomValuesStayInTheRangeExceptForSymmetrySliders) {
    auto slider = Make<SliderWidget>(WIDGET_SLIDER);
    slider->SetRange(2.0f, 4.0f, 0.5f);
    // A fixed seed makes the 200 draws repeatable with the same C library.
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(slider->SetRandomValue());
        ASSERT_GE(slider->Value(), 2.0f);
        ASSERT_LE(slider->Value(), 4.0f);
        // The position has to follow each random value, or the marker would show an old one.
        ASSERT_FLOAT_EQ((slider->Value() - 2.0f) / 2.0f, slider->Position());
    }
    // A label that starts with "sym" marks the slider as one to leave out: the call returns false
    // and the value stays at 3.
    slider->SetLabel("sym arms");
    slider->SetValue(3.0f);
    EXPECT_FALSE(slider->SetRandomValue());
    EXPECT_FLOAT_EQ(3.0f, slider->Value());
}

TEST_F(KindsTest, ColourPickerConvertsBetweenBytesAndHueSaturationValue) {
    auto colour = Make<PickRgbWidget>(WIDGET_PICKRGB);
    EXPECT_FLOAT_EQ(0.5f, colour->Hue());
    EXPECT_FLOAT_EQ(0.5f, colour->Saturation());
    EXPECT_FLOAT_EQ(1.0f, colour->Value());

    // Pure red has hue 0 and full saturation and value, so the field marker goes to x 30 and y -20
    // + 20 = 0, and the strip marker to -50 + 50 = 0.
    colour->SetRgb(255, 0, 0);
    EXPECT_FLOAT_EQ(0.0f, colour->Hue());
    EXPECT_FLOAT_EQ(1.0f, colour->Saturation());
    EXPECT_FLOAT_EQ(1.0f, colour->Value());
    EXPECT_FLOAT_EQ(TRACK_ORIGIN, MarkerX(*colour, "repere-rvb"));
    EXPECT_FLOAT_EQ(FIELD_EXTENT_Y + FIELD_ORIGIN_Y,
                    colour->Object()->FindNode("repere-rvb")->position.y);
    EXPECT_FLOAT_EQ(STRIP_EXTENT + STRIP_ORIGIN, MarkerX(*colour, "repere-lum"));
    colour->SetRgb(0, 255, 0);
    // Hue runs from 0 to 1 for the whole circle, which puts green at one third.
    EXPECT_NEAR(1.0f / 3.0f, colour->Hue(), 1e-6f);

    // A grey has no hue: the one held stays.
    colour->SetHsv(0.25f, 0.5f, 1.0f);
    colour->SetRgb(128, 128, 128);
    EXPECT_FLOAT_EQ(0.25f, colour->Hue());
    EXPECT_FLOAT_EQ(0.0f, colour->Saturation());
    EXPECT_FLOAT_EQ(128.0f / 255.0f, colour->Value());

    // Values outside 0 to 1 are clamped, here to hue 1 and saturation 0. Bytes are cut, not
    // rounded: 0.5 * 255 = 127.5 becomes 127.
    colour->SetHsv(2.0f, -1.0f, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, colour->Hue());
    EXPECT_FLOAT_EQ(0.0f, colour->Saturation());
    EXPECT_EQ(127, colour->Red());
    EXPECT_EQ(127, colour->Green());
    EXPECT_EQ(127, colour->Blue());
    // Changing hue and saturation keeps the value at 0.5, so the full red comes out as 127, not
    // 255.
    colour->SetHueSat(0.0f, 1.0f);
    EXPECT_EQ(127, colour->Red());
    EXPECT_EQ(0, colour->Green());
    EXPECT_FLOAT_EQ(0.5f, colour->Value());
}

TEST_F(KindsTest, ColourFieldDragClampsAndTheReportCarriesFreshBytes) {
    Listener listener;
    auto colour = Make<PickRgbWidget>(WIDGET_PICKRGB);
    colour->Setup("tint", 0xBAFFEB10, &listener, 6, nullptr);

    // On the field u sets the hue and v the saturation in one click.
    EXPECT_FALSE(Click(*colour, "pick-rvb", 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(0.25f, colour->Hue());
    EXPECT_FLOAT_EQ(0.75f, colour->Saturation());
    EXPECT_EQ((Sounds{"click2.wav", "click.wav"}), Played());
    EXPECT_EQ(CAPTURE_FIRST, colour->Capture());
    EXPECT_EQ(colour->FieldMarker(), colour->DraggedMarker());

    // The hue goes to 0.25 + 1.0 and is held at 1, while the saturation goes to 0.75 - 0.25 = 0.5.
    // Each axis is clamped on its own.
    EXPECT_FALSE(colour->Drag(Along(1.0f, TRACK_EXTENT, -0.25f, FIELD_EXTENT_Y)));
    EXPECT_FLOAT_EQ(1.0f, colour->Hue()); // dragged past the end of the field
    EXPECT_FLOAT_EQ(0.5f, colour->Saturation());
    EXPECT_FLOAT_EQ(TRACK_EXTENT + TRACK_ORIGIN, MarkerX(*colour, "repere-rvb"));
    EXPECT_FLOAT_EQ(0.5f * FIELD_EXTENT_Y + FIELD_ORIGIN_Y,
                    colour->Object()->FindNode("repere-rvb")->position.y);
    // Byte 0 of the word tells whether a drag is under way, and the next three carry red, green
    // and blue.
    ASSERT_TRUE(colour->Notify());
    EXPECT_EQ(1, listener.reports.back().record.words[4].bytes[0]); // still dragging

    EXPECT_TRUE(colour->EndCapture());
    EXPECT_EQ(Sounds{"click2.wav"}, Played());
    ASSERT_TRUE(colour->Notify());
    // Hue 360 degrees, saturation 0.5, value 1: red with the others at half.
    const WidgetWord& word = listener.reports.back().record.words[4];
    // Hue 1 is the same red as hue 0. Half saturation leaves the other two at 0.5 * 255, cut to
    // 127.
    EXPECT_EQ(0, word.bytes[0]);
    EXPECT_EQ(255, word.bytes[1]);
    EXPECT_EQ(127, word.bytes[2]);
    EXPECT_EQ(127, word.bytes[3]);
    EXPECT_EQ(255, colour->Red());
}

TEST_F(KindsTest, ColourValueStripAndMarkersStartTheirOwnDrags) {
    auto colour = Make<PickRgbWidget>(WIDGET_PICKRGB);
    colour->SetHsv(0.0f, 1.0f, 1.0f);
    // A click with u beyond the strip's end is clamped to value 1.
    EXPECT_FALSE(Click(*colour, "pick-lum", 1.4f));
    EXPECT_FLOAT_EQ(1.0f, colour->Value());
    // End this drag and drop its sounds, so the next click starts afresh.
    colour->EndCapture();
    Played();
    EXPECT_FALSE(Click(*colour, "pick-lum", 0.3f));
    EXPECT_FLOAT_EQ(0.3f, colour->Value());
    // 0.3 * 255 = 76.5 is cut to 76.
    EXPECT_EQ(76, colour->Red()); // bytes follow the strip at once
    EXPECT_EQ(colour->StripMarker(), colour->DraggedMarker());
    EXPECT_FLOAT_EQ(0.3f * STRIP_EXTENT + STRIP_ORIGIN, MarkerX(*colour, "repere-lum"));
    // The drag also moves in y, by a full field height, but a strip drag follows x alone: the
    // value goes to 0.3 - 0.1 = 0.2 and the saturation is untouched.
    colour->Drag(Along(-0.1f, STRIP_EXTENT, 1.0f, FIELD_EXTENT_Y));
    EXPECT_FLOAT_EQ(0.2f, colour->Value());
    EXPECT_FLOAT_EQ(0.0f, colour->Hue()); // the field is not moved by a strip drag
    EXPECT_FLOAT_EQ(1.0f, colour->Saturation());
    colour->EndCapture();
    Played();

    // The markers start drags without moving anything.
    EXPECT_FALSE(Click(*colour, "repere-rvb", 0.9f, 0.9f));
    EXPECT_EQ(colour->FieldMarker(), colour->DraggedMarker());
    EXPECT_FLOAT_EQ(0.0f, colour->Hue());
    EXPECT_EQ(Sounds{"click.wav"}, Played());
    colour->EndCapture();
    // The strip's marker ignores u 0.9 too, so the value stays at the 0.2 left by the earlier
    // drag.
    EXPECT_FALSE(Click(*colour, "repere-lum", 0.9f));
    EXPECT_EQ(colour->StripMarker(), colour->DraggedMarker());
    EXPECT_FLOAT_EQ(0.2f, colour->Value());
}

} // namespace
