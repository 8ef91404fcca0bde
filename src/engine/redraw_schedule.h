#pragma once

namespace marchbrute::engine {

// Decides which frames of the loop draw. It owns no clock: the loop hands it times in seconds
// from any monotonic source.
//
// Two kinds of change ask for a drawing. A change the player must see at once (input, a tween
// that plays once, a layout change, a window event) is drawn by the very next frame. A change
// of an ambient animation (a glow that breathes forever, a looping emitter, a pulsing mark) is
// drawn at the ambient pace, far below the display's refresh rate: such loops are slow and
// soft, and drawing them a few times less a second is invisible while it saves most of an
// idle screen's cost. A frame that draws for any reason shows every change made so far.
// With no request pending nothing draws at all.
//
// On a rasteriser that runs on the CPU a drawing of ambient changes alone costs what it
// fills, and the loop can give it a fill rate. A small loop (a pulsing mark) is then drawn at
// the ambient pace; a large one (a glow behind much of the window, filling a million pixels,
// several layers deep, at each step) waits longer after each drawing, in proportion to what it
// filled, so an animated screen left alone costs about as much as a small loop would. Such
// loops are slow and soft, and their steps stay small. A graphics card fills for free: no
// fill rate, every ambient change at the ambient pace.
class RedrawSchedule {
  public:
    static constexpr double defaultAmbientRate = 15;

    // Drawings per second of ambient changes alone; <= 0 draws them at once like any other.
    void SetAmbientRate(double perSecond) { ambientRate_ = perSecond; }
    double AmbientRate() const { return ambientRate_; }
    double AmbientPeriod() const { return ambientRate_ > 0 ? 1 / ambientRate_ : 0; }
    // Pixels per second, every layer counted, that drawings of ambient changes alone may fill;
    // <= 0 sets no limit.
    void SetAmbientFillRate(double pixelsPerSecond) { fillRate_ = pixelsPerSecond; }
    double AmbientFillRate() const { return fillRate_; }
    // The last drawing was of ambient changes alone and filled this many pixels: the next one
    // waits until they fit the fill rate.
    void AmbientFilled(double pixels) { filled_ = pixels; }

    void RequestNow() { now_ = true; }
    void RequestAmbient() { ambient_ = true; }
    bool HasRequest() const { return now_ || ambient_; }

    // Whether the frame starting at `time` draws. A frame that draws takes every request.
    bool Decide(double time);
    // Whether the last frame that draws does so for ambient changes alone: the loop may then
    // draw only the rectangles they touch.
    bool DrawsAmbientOnly() const { return ambientOnly_; }
    // For a frame that did not draw: the time before which no ambient drawing is due (the loop
    // may wait for input until then); `time` itself when nothing ambient waits.
    double AmbientDue(double time) const;

  private:
    double AmbientWait() const;

    double ambientRate_ = defaultAmbientRate;
    double fillRate_ = 0;
    double filled_ = 0;
    bool now_ = false;
    bool ambient_ = false;
    bool drawn_ = false;
    bool ambientOnly_ = false;
    double lastDrawn_ = 0;
};

}  // namespace marchbrute::engine
