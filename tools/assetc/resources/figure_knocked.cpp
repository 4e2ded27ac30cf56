// Zottel knocked out in game 4, after the nut missed him: he sits flat on
// the ground, dazed, the nut beside him, while the bells ring over him.
//
// The scene draws this sprite at (x, 148), its top-left corner, where he
// stood at (x, 140), and presents y = 120..199. It lies on y = 186, his
// ground there, and starts below y = 141: the rating word is later
// presented over y = 120..140 from a picture without him. The nut fell at
// x + 61 (NUTS.ANM's one nut drawn at x + 48) and lies there.
#include <numbers>

#include "canvas.h"
#include "error.h"
#include "registry.h"
#include "zottel_figure.h"
#include "zottel_props.h"

namespace assetc {
namespace {

using zottel::Eyes;
using zottel::Mouth;
using zottel::Pose;

// Knocked flat on his bottom, leaning back against nothing, his face to the
// children so that it reads: spiral eyes, tongue out, legs sticking out and
// paws flopped at his sides.
Pose Flat() {
    Pose pose;
    pose.Tilt = -0.28;
    pose.ShiftX = 2;
    pose.Lift = -4;
    pose.Squash = 0.88;
    pose.FootLeft = {-15, -2};
    pose.FootRight = {13, -4};
    pose.PawLeft = {-7, 6};
    pose.PawRight = {7, 2};
    pose.FarArm = zottel::Behind::Neither;
    pose.Look = Eyes::Dizzy;
    pose.Smile = Mouth::Tongue;
    pose.Cheeks = false;
    return pose;
}

constexpr int kTop = 148;
constexpr int kGround = 186;
constexpr int kNutX = 61;

const Resource kKnockedOut("KOZOTT.SPR", [] {
    zottel::Stage stage = zottel::Draw(Flat());
    Cropped cut = CropToInk(stage.Picture);
    // Where the stage's ground point lies in the sprite: he lay down where
    // he stood (ground point at x + 24, y = 186).
    int left = 24 - (stage.GroundX - cut.Left);
    int top = kGround - kTop - (stage.GroundY - cut.Top);
    // The scene draws the sprite's corner at (x, 148): he must not reach
    // left of x or above y = 148.
    if (left < 0 || top < 0) Refuse("KOZOTT.SPR", "the figure reaches left of x or above y = 148");
    Image nut = zottel::Nut();
    int width = std::max(left + cut.Picture.Width, kNutX + nut.Width);
    int height = kGround - kTop + 1;
    Image picture(width, height);
    zottel::Over(picture, cut.Picture, left, top);
    zottel::Over(picture, nut, kNutX, height - nut.Height);
    return EncodeSprite("KOZOTT.SPR", picture, kModeTransparent);
});

}  // namespace
}  // namespace assetc
