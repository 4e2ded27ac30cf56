// Zottel, the shaggy friend of every exercise, drawn from a pose. All of his
// animations and sprites come from this one drawing, so he looks the same
// whether he walks, pushes, climbs, runs, falls or lies dazed.
//
// A pose is drawn into a "stage": a canvas with a ground point where his
// feet stand. Frames are cut from a stage and placed by an anchor, the point
// of the scene's drawing position that lies on that ground point, so that
// every frame of a figure stands on the same ground line of its picture.
#pragma once

#include <map>
#include <vector>

#include "formats.h"

namespace assetc::zottel {

// Body size: the fur ball's radius and how far the feet peek out below it.
constexpr double kBodyRadius = 14.5;
constexpr double kLegGap = 5;

enum class Eyes { Open, Blink, Happy, Squint, Dizzy, Wide };
// Which arm is drawn behind the body.
enum class Behind {
    AsTurned,  // in a turned view the one on the side he turns to, none to the viewer
    Neither,   // both in front, holding something before him
    Left,
    Right,
    Both,  // raised over his head from behind it (climbing): his face stays clear
};
enum class Mouth { Smile, Grin, Oh, Effort, Wobbly, Flat, Tongue };

// A paw or a foot, relative to its joint.
struct Limb {
    double X = 0;
    double Y = 0;
};

struct Pose {
    // -1: three quarters to the left, 0: to the viewer, 1: to the right.
    double Facing = 0;
    // The body centre's shift from standing over the ground point, and how
    // high it is lifted off the ground (a jump).
    double ShiftX = 0;
    double Lift = 0;
    // Body height factor (below 1 squashed, above 1 stretched) and lean in
    // radians (positive leans to the picture's right).
    double Squash = 1;
    double Tilt = 0;
    // Paws relative to their shoulders; feet relative to the ground point
    // (Y up is negative: a lifted foot has a negative Y).
    // How far below the body's middle the arms start.
    double Shoulder = 3.5;
    Limb PawLeft{-3, 6};
    Limb PawRight{3, 6};
    Limb FootLeft{-6, 0};
    Limb FootRight{6, 0};
    Eyes Look = Eyes::Open;
    // Where the pupils look, in pixels (-1..1).
    double LookX = 0;
    double LookY = 0;
    Mouth Smile = Mouth::Smile;
    bool Cheeks = true;
    Behind FarArm = Behind::AsTurned;
    bool Sweat = false;  // a drop of effort beside the head
    // Knocked out: he lies as Tilt turns him, and his feet are given
    // relative to the body's centre, before the lean (they kick in the air
    // instead of standing on the ground).
    bool LyingDown = false;
};

// A drawn figure on a stage of fixed size; GroundX, GroundY is the pixel
// his feet stand on (the last row of the feet).
struct Stage {
    Image Picture;
    int GroundX = 0;
    int GroundY = 0;
};

constexpr int kStageWidth = 96;
constexpr int kStageHeight = 104;
constexpr int kStageGroundX = 48;
constexpr int kStageGroundY = 92;

Stage Draw(const Pose& pose);

// The frame cut from a stage and placed so that the stage's ground point
// lands on (anchorX, anchorY) relative to the scene's drawing position.
Frame Place(const Stage& stage, int anchorX, int anchorY);
// A stage's ink cropped for a sprite drawn at its top-left corner, with
// the sprite's own left and top edge (for sprites there is no offset).
Image Crop(const Stage& stage);

// Stages composed of several parts: pastes src over dst (colour 0 leaves
// dst), src's top-left at (x, y) of dst.
void Over(Image& dst, const Image& src, int x, int y);
// A one-pixel rim around the ink, on the four sides only (rounder than a
// full ring at this size).
Image Rimmed(const Image& image, Index rim);

// The characters of his small pictures drawn pixel by pixel (the menu's,
// the 16-pixel icon's), for FromGrid: o rim, h horn, l f d b fur from light
// to dark and the belly, w p eye white and pupil, c cheek, m mouth, F foot.
std::map<char, Index> PixelLegend();

// The walk: six phases a cycle, each foot on the ground for half of it and
// moving back 4 pixels a phase, so that his feet do not slide while the
// scene moves him 4 pixels a step. facing is 1 or -1 (the direction he
// goes), 0 for a waddle to the viewer.
Pose Walk(int phase, double facing);
// The run: as the walk, with a forward lean, longer strides and paws that
// pump.
Pose Run(int phase);

}  // namespace assetc::zottel

namespace assetc::zottel {

// Frames of one animation and the text of its program, built together:
// Show adds a frame (a frame already in the reel is used again) and the
// program words that show it for a number of calls in a row.
class Reel {
public:
    Reel(int anchorX, int anchorY) : anchorX_(anchorX), anchorY_(anchorY) {}
    // The frame number of this picture, added when it is new.
    int Add(const Frame& frame);
    int Add(const Pose& pose) { return Add(Place(Draw(pose), anchorX_, anchorY_)); }
    // Program words showing the frame for calls calls in a row (a hold
    // costs three bytes: OpLoop, its count and the frame).
    std::string Show(const Pose& pose, int calls = 1) { return Hold(Add(pose), calls); }
    std::string Show(const Frame& frame, int calls = 1) { return Hold(Add(frame), calls); }
    static std::string Hold(int frame, int calls);
    const std::vector<Frame>& Frames() const { return frames_; }

private:
    int anchorX_, anchorY_;
    std::vector<Frame> frames_;
};

}  // namespace assetc::zottel
