/*
 * Holds the table that gives each transition its display name and, from value 31 on, the procedure
 * that paints it. RowProc turns a lambda into a plain function of the table's type: a call
 * measures the frame, wraps the canvas and the end picture in a TPaint and runs the row's drawing.
 * Rows copy rectangles, push what the canvas holds, or build a region and hand it to Clip, which
 * frees it. Nothing is kept between calls but the canvas, on which the pushing rows build.
 */
#include <algorithm>
#include <array>

#include "ietransitionpaint.h"
#include "iextratransitions.h"

namespace {

// Every row's own procedure: the measures of the frame, then the row's drawing.
template <void (*Draw)(const TPaint&)>
void RowProc(TCanvas& Canvas, TBitmap&, TBitmap& ToBitmap, const TRect& Rect, std::int32_t Step, std::int32_t Percent) {
  // Draw is a template argument, so each row yields a function of its own and the table needs no
  // state beside the pointer. The measures are taken afresh for every frame.
  Draw(TPaint(Canvas, ToBitmap, TransitionMeasures(Rect, Step, Percent), Percent));
}

}  // namespace

// A row's place is its transition value, so inserting or moving a row changes what the later
// values draw. One row too many does not compile, but one too few would leave the last entry with
// a null name and procedure.
const std::array<TEffect, IEExtraTransitionCount> ExtraTransitions{{
    {L"Cross Fade", nullptr},
    {L"Fade Out", nullptr},
    {L"Fade In", nullptr},
    {L"Fade Out then In", nullptr},
    {L"Wipe Left to Right", nullptr},
    {L"Wipe Left to Right 2", nullptr},
    {L"Wipe Right to Left", nullptr},
    {L"Wipe Right to Left 2", nullptr},
    {L"Wipe Top to Bottom", nullptr},
    {L"Wipe Top to Bottom 2", nullptr},
    {L"Wipe Bottom to Top", nullptr},
    {L"Wipe Bottom to Top 2", nullptr},
    {L"Slide from Top Left", nullptr},
    {L"Slide from Top Right", nullptr},
    {L"Slide from Bottom Left", nullptr},
    {L"Slide from Bottom Right", nullptr},
    {L"Push Left to Right", nullptr},
    {L"Slide Out Left to Right", nullptr},
    {L"Push Right to Left", nullptr},
    {L"Slide Out Right to Left", nullptr},
    {L"Push Top to Bottom", nullptr},
    {L"Slide Out Top to Bottom", nullptr},
    {L"Push Bottom to Top", nullptr},
    {L"Slide Out Bottom to Top", nullptr},
    {L"Random Points", nullptr},
    {L"Random Boxes", nullptr},
    {L"Wipe Out from Center", nullptr},
    {L"Wipe In to Center", nullptr},
    {L"Expand Out from Center", nullptr},
    {L"Expand In to Center", nullptr},
    {L"Expand from Left", RowProc<+[](const TPaint& T) {
       // A frame 200 wide at 25 percent has a Wp of 50, so the destination spans 0 to 50.
       T.Copy({0, 0, T.Wp, T.H});
     }>},
    {L"Expand from Right", RowProc<+[](const TPaint& T) {
       // The right edge stays put and the left one moves: 150 to 200 for a Wp of 50 in 200.
       T.Copy({T.W - T.Wp, 0, T.W, T.H});
     }>},
    {L"Expand from Top", RowProc<+[](const TPaint& T) {
       T.Copy({0, 0, T.W, T.Hp});
     }>},
    {L"Expand from Bottom", RowProc<+[](const TPaint& T) {
       T.Copy({0, T.H - T.Hp, T.W, T.H});
     }>},
    {L"Expand from Top Left", RowProc<+[](const TPaint& T) {
       // Wp and Hp keep the frame's proportions, so the corner rows grow a rectangle of the
       // frame's own shape towards the opposite corner.
       T.Copy({0, 0, T.Wp, T.Hp});
     }>},
    {L"Expand from Top Right", RowProc<+[](const TPaint& T) {
       T.Copy({T.W - T.Wp, 0, T.W, T.Hp});
     }>},
    {L"Expand from Bottom Left", RowProc<+[](const TPaint& T) {
       T.Copy({0, T.H - T.Hp, T.Wp, T.H});
     }>},
    {L"Expand from Bottom Right", RowProc<+[](const TPaint& T) {
       T.Copy({T.W - T.Wp, T.H - T.Hp, T.W, T.H});
     }>},
    {L"Expand in from Left", RowProc<+[](const TPaint& T) {
       // The source grows while the destination shrinks to the frame. With W 200 and Wp 50,
       // columns 150 to 200 are stretched over -150 to 200, seven times their width; at Wp 200
       // both are the whole frame. What lies left of 0 falls off the canvas.
       T.Copy({T.Wp - T.W, 0, T.W, T.H}, {T.W - T.Wp, 0, T.W, T.H});
     }>},
    {L"Expand in from Right", RowProc<+[](const TPaint& T) {
       // The mirrored case: columns 0 to 50 are stretched over 0 to 350, and the excess falls off
       // on the right.
       T.Copy({0, 0, 2 * T.W - T.Wp, T.H}, {0, 0, T.Wp, T.H});
     }>},
    {L"Expand in from Top", RowProc<+[](const TPaint& T) {
       T.Copy({0, T.Hp - T.H, T.W, T.H}, {0, T.H - T.Hp, T.W, T.H});
     }>},
    {L"Expand in from Bottom", RowProc<+[](const TPaint& T) {
       T.Copy({0, 0, T.W, 2 * T.H - T.Hp}, {0, 0, T.W, T.Hp});
     }>},
    {L"Expand in to Vertical Center", RowProc<+[](const TPaint& T) {
       // The source is a slice about the middle and the destination overhangs on both sides: with
       // W 200 and Wp 50, columns 75 to 125 are spread over -150 to 350.
       T.Copy({T.Wp - T.W, 0, 2 * T.W - T.Wp, T.H}, {Half(T.W - T.Wp), 0, Half(T.W + T.Wp), T.H});
     }>},
    {L"Expand in to Horizon", RowProc<+[](const TPaint& T) {
       T.Copy({0, T.Hp - T.H, T.W, 2 * T.H - T.Hp}, {0, Half(T.H - T.Hp), T.W, Half(T.H + T.Hp)});
     }>},
    {L"Expand in from Sides", RowProc<+[](const TPaint& T) {
       // Each half of the end picture is squeezed into a strip at its own side. The extra pixel
       // makes the halves overlap, so an odd width leaves no seam: 201 ends with 0 to 101 and 100
       // to 201.
       T.Copy({0, 0, Half(T.Wp) + 1, T.H}, {0, 0, Half(T.W) + 1, T.H});
       T.Copy({T.W - Half(T.Wp) - 1, 0, T.W, T.H}, {Half(T.W), 0, T.W, T.H});
     }>},
    {L"Expand in from Top and Bottom", RowProc<+[](const TPaint& T) {
       T.Copy({0, 0, T.W, Half(T.Hp) + 1}, {0, 0, T.W, Half(T.H) + 1});
       T.Copy({0, T.H - Half(T.Hp) - 1, T.W, T.H}, {0, Half(T.H), T.W, T.H});
     }>},
    {L"Expand out from Horizon", RowProc<+[](const TPaint& T) {
       // Opens evenly about the middle line: with H 200 and Hp 50 the destination runs from 75 to
       // 125.
       T.Copy({0, Half(T.H - T.Hp), T.W, Half(T.H + T.Hp)});
     }>},
    {L"Expand out from Vertical Center", RowProc<+[](const TPaint& T) {
       T.Copy({Half(T.W - T.Wp), 0, Half(T.W + T.Wp), T.H});
     }>},
    {L"Wipe from Top Left", RowProc<+[](const TPaint& T) {
       // The four corner wipes use the same rectangles as the corner expansions above, but hand
       // them to Same in place of Copy.
       T.Same({0, 0, T.Wp, T.Hp});
     }>},
    {L"Wipe from Top Right", RowProc<+[](const TPaint& T) {
       T.Same({T.W - T.Wp, 0, T.W, T.Hp});
     }>},
    {L"Wipe from Bottom Left", RowProc<+[](const TPaint& T) {
       T.Same({0, T.H - T.Hp, T.Wp, T.H});
     }>},
    {L"Wipe from Bottom Right", RowProc<+[](const TPaint& T) {
       T.Same({T.W - T.Wp, T.H - T.Hp, T.W, T.H});
     }>},
    {L"Wipe from Horizon", RowProc<+[](const TPaint& T) {
       T.Same({0, Half(T.H - T.Hp), T.W, Half(T.H + T.Hp)});
     }>},
    {L"Wipe in from Sides", RowProc<+[](const TPaint& T) {
       // The extra pixel again lets the two strips overlap in the middle when the width is odd.
       T.Same({0, 0, Half(T.Wp) + 1, T.H});
       T.Same({T.W - Half(T.Wp) - 1, 0, T.W, T.H});
     }>},
    {L"Wipe out from Vertical Center", RowProc<+[](const TPaint& T) {
       T.Same({Half(T.W - T.Wp), 0, Half(T.W + T.Wp), T.H});
     }>},
    {L"Build up from Left", RowProc<+[](const TPaint& T) {
       T.Same({T.W - T.Wp, 0, T.W, T.H});
       // Stretches the strip just before the edge of the finished part over everything still to
       // come. With W 900, a unit of 10 and Wp 300, the strip is 90 wide and columns 510 to 600
       // cover 0 to 600. The maximum with 0 stops the strip at the frame's edge once less than its
       // width remains.
       T.Copy({0, 0, T.W - T.Wp, T.H}, {std::max(T.W - T.Wp - T.W / T.Unit(), 0), 0, T.W - T.Wp, T.H});
     }>},
    {L"Build up from Right", RowProc<+[](const TPaint& T) {
       T.Same({0, 0, T.Wp, T.H});
       // Here the strip lies to the right of the finished part, and the minimum with W stops it at
       // the right edge.
       T.Copy({T.Wp, 0, T.W, T.H}, {T.Wp, 0, std::min(T.W / T.Unit() + T.Wp, T.W), T.H});
     }>},
    {L"Build up from Top", RowProc<+[](const TPaint& T) {
       T.Same({0, T.H - T.Hp, T.W, T.H});
       // The same on the height: a strip of H / Unit rows above the finished part is drawn out to
       // the top.
       T.Copy({0, 0, T.W, T.H - T.Hp}, {0, std::max(T.H - T.Hp - T.H / T.Unit(), 0), T.W, T.H - T.Hp});
     }>},
    {L"Build up from Bottom", RowProc<+[](const TPaint& T) {
       T.Same({0, 0, T.W, T.Hp});
       T.Copy({0, T.Hp, T.W, T.H}, {0, T.Hp, T.W, std::min(T.H / T.Unit() + T.Hp, T.H)});
     }>},
    {L"Unroll from Left", RowProc<+[](const TPaint& T) {
       const std::int32_t K = UnrollFront(T.Wp, T.W);
       // The curl shows the columns beyond the fold, mirrored. With W 1000 and Wp 500 the fold K
       // is 600, and columns 600 to 700 land reversed on 500 to 600. The flat part is drawn after
       // it, so it wins where the widened mirror rectangle reaches over.
       T.MirrorStretch({T.Wp, 0, K, T.H}, {K, 0, 2 * K - T.Wp, T.H}, true, false);
       T.Same({0, 0, T.Wp, T.H});
     }>},
    {L"Unroll from Right", RowProc<+[](const TPaint& T) {
       const std::int32_t V = T.W - T.Wp;
       // V is the edge of the flat part and K the fold to its left. With W 1000 and Wp 300, V is
       // 700 and K 600, and columns 500 to 600 land reversed on 600 to 700.
       const std::int32_t K = UnrollBack(T.Wp, T.W);
       T.MirrorStretch({K, 0, V, T.H}, {2 * K - V, 0, K, T.H}, true, false);
       T.Same({V, 0, T.W, T.H});
     }>},
    {L"Unroll from Top", RowProc<+[](const TPaint& T) {
       const std::int32_t K = UnrollFront(T.Hp, T.H);
       // The left and right rows turned by a quarter: the fold is taken on the height, and the
       // mirroring is vertical.
       T.MirrorStretch({0, T.Hp, T.W, K}, {0, K, T.W, 2 * K - T.Hp}, false, true);
       T.Same({0, 0, T.W, T.Hp});
     }>},
    {L"Unroll from Bottom", RowProc<+[](const TPaint& T) {
       const std::int32_t V = T.H - T.Hp;
       const std::int32_t K = UnrollBack(T.Hp, T.H);
       T.MirrorStretch({0, K, T.W, V}, {0, 2 * K - V, T.W, K}, false, true);
       T.Same({0, V, T.W, T.H});
     }>},
    {L"Slide in from Left", RowProc<+[](const TPaint& T) {
       // The destination keeps the full width W and moves: with W 200 and Wp 50 it runs from -150
       // to 50, so a quarter of it is on the canvas.
       T.Copy({T.Wp - T.W, 0, T.Wp, T.H});
     }>},
    {L"Slide in from Right", RowProc<+[](const TPaint& T) {
       T.Copy({T.W - T.Wp, 0, 2 * T.W - T.Wp, T.H});
     }>},
    {L"Slide in from Top", RowProc<+[](const TPaint& T) {
       T.Copy({0, T.Hp - T.H, T.W, T.Hp});
     }>},
    {L"Slide in from Bottom", RowProc<+[](const TPaint& T) {
       T.Copy({0, T.H - T.Hp, T.W, 2 * T.H - T.Hp});
     }>},
    {L"Slide in from Top and Bottom", RowProc<+[](const TPaint& T) {
       // Despite the name, the two strips stay anchored at the top and bottom edges and grow to
       // the middle, where the extra pixel makes them overlap.
       T.Same({0, 0, T.W, Half(T.Hp) + 1});
       T.Same({0, T.H - Half(T.Hp) - 1, T.W, T.H});
     }>},
    {L"Shrink to Top Left", RowProc<+[](const TPaint& T) {
       // Both axes shrink at once: with W 200 and Wp 50, 50 columns fill 350, and at the end the
       // source and the destination are both the whole frame. The corner named is the one that
       // stays fixed.
       T.Copy({0, 0, 2 * T.W - T.Wp, 2 * T.H - T.Hp}, {0, 0, T.Wp, T.Hp});
     }>},
    {L"Shrink to Top Right", RowProc<+[](const TPaint& T) {
       T.Copy({T.Wp - T.W, 0, T.W, 2 * T.H - T.Hp}, {T.W - T.Wp, 0, T.W, T.Hp});
     }>},
    {L"Shrink to Bottom Left", RowProc<+[](const TPaint& T) {
       T.Copy({0, T.Hp - T.H, 2 * T.W - T.Wp, T.H}, {0, T.H - T.Hp, T.Wp, T.H});
     }>},
    {L"Shrink to Bottom Right", RowProc<+[](const TPaint& T) {
       T.Copy({T.Wp - T.W, T.Hp - T.H, T.W, T.H}, {T.W - T.Wp, T.H - T.Hp, T.W, T.H});
     }>},
    {L"Shrink to Center", RowProc<+[](const TPaint& T) {
       // The source is centred and the destination overhangs the frame on all four sides, by W -
       // Wp and H - Hp, so the middle of the picture keeps its place.
       T.Copy({T.Wp - T.W, T.Hp - T.H, 2 * T.W - T.Wp, 2 * T.H - T.Hp},
              {Half(T.W - T.Wp), Half(T.H - T.Hp), Half(T.W + T.Wp), Half(T.H + T.Hp)});
     }>},
    {L"Quarters Wipe in to Center", RowProc<+[](const TPaint& T) {
       // Each corner rectangle covers half the reach plus a pixel, so at the end the four overlap
       // along the middle lines.
       const std::int32_t X = Half(T.Wp) + 1;
       const std::int32_t Y = Half(T.Hp) + 1;
       T.Same({0, 0, X, Y});
       T.Same({0, T.H - Y, X, T.H});
       T.Same({T.W - X, T.H - Y, T.W, T.H});
       T.Same({T.W - X, 0, T.W, Y});
     }>},
    {L"Quarters Expand to Center", RowProc<+[](const TPaint& T) {
       const std::int32_t X = Half(T.W) + 1;
       const std::int32_t Y = Half(T.H) + 1;
       // The source quarters are fixed, split at X and Y, while the destinations grow out of the
       // four corners; each quarter is therefore squeezed until the last frame.
       T.Copy({0, 0, Half(T.Wp) + 1, Half(T.Hp) + 1}, {0, 0, X, Y});
       T.Copy({0, T.H - Half(T.Hp), Half(T.Wp) + 1, T.H}, {0, Y, X, T.H});
       T.Copy({T.W - Half(T.Wp), T.H - Half(T.Hp), T.W, T.H}, {X, Y, T.W, T.H});
       T.Copy({T.W - Half(T.Wp), 0, T.W, Half(T.Hp) + 1}, {X, 0, T.W, Y});
     }>},
    {L"Quarters Slide in to Center", RowProc<+[](const TPaint& T) {
       const std::int32_t X = Half(T.W);
       const std::int32_t Y = Half(T.H);
       // Each quarter keeps its size and enters from another edge: top left from the left, top
       // right from above, bottom right from the right and bottom left from below. With W 200 and
       // Wp 100 the first one is 101 wide and stands at -50 to 51.
       T.Copy({Half(T.Wp - T.W), 0, Half(T.Wp) + 1, Y + 1}, {0, 0, X + 1, Y + 1});
       T.Copy({X - 1, Half(T.Hp - T.H), T.W, Half(T.Hp) + 1}, {X - 1, 0, T.W, Y + 1});
       T.Copy({T.W - Half(T.Wp), Y - 1, T.W + Half(T.W - T.Wp), T.H}, {X + 1, Y - 1, T.W, T.H});
       T.Copy({0, T.H - Half(T.Hp), X + 1, T.H + Half(T.H - T.Hp)}, {0, Y + 1, X + 1, T.H});
     }>},
    {L"Curved Wipe from Left",
     RowProc<+[](const TPaint& T) { T.Clip(CreateRoundRectRgn(-2 * T.W, -5, 2 * T.Wp, T.H + 5, 2 * T.W, 2 * T.W)); }>},
    {L"Curved Wipe from Right", RowProc<+[](const TPaint& T) {
       // Just the rounded left side of the shape is meant to be seen, so the right side lies far
       // outside at 3 * W, and the 5 pixels above and below push the ends out of view. The corners
       // bend over W pixels; at the end the left edge stands at -W, so the bend is finished at 0
       // and the frame is covered.
       T.Clip(CreateRoundRectRgn(T.W - 2 * T.Wp, -5, 3 * T.W, T.H + 5, 2 * T.W, 2 * T.W));
     }>},
    {L"Curved Wipe from Top",
     RowProc<+[](const TPaint& T) { T.Clip(CreateRoundRectRgn(-5, -2 * T.H, T.W + 5, 2 * T.Hp, 2 * T.H, 2 * T.H)); }>},
    {L"Curved Wipe from Bottom", RowProc<+[](const TPaint& T) {
       // The same shape turned: the rounded top edge rises to -H, and its bend over H pixels then
       // ends at row 0.
       T.Clip(CreateRoundRectRgn(-5, T.H - 2 * T.Hp, T.W + 5, 3 * T.H, 2 * T.H, 2 * T.H));
     }>},
    {L"Bars in from Left", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 0, T.W, 0, 2, T.U, T.H)); }>},
    {L"Bars in from Right", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 0, T.W, 0, 1, T.U, T.H)); }>},
    {L"Bars from Top", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(0, 2 * T.Hp, T.W, 2, 0, T.U, T.H)); }>},
    {L"Bars from Bottom", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(0, 2 * T.Hp, T.W, 1, 0, T.U, T.H)); }>},
    {L"Bars Left then Right", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 0, T.W, 0, 4, T.U, T.H)); }>},
    {L"Bars Right then Left", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 0, T.W, 0, 5, T.U, T.H)); }>},
    {L"Bars Top then Bottom", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(0, 2 * T.Hp, T.W, 4, 0, T.U, T.H)); }>},
    {L"Bars Bottom then Top", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(0, 2 * T.Hp, T.W, 5, 0, T.U, T.H)); }>},
    {L"Bars from both Sides", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(T.Wp, 0, T.W, 0, 3, 0, T.H)); }>},
    {L"Bars from Top and Bottom", RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(0, T.Hp, T.W, 3, 0, 0, T.H)); }>},
    {L"Shredded from Left", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 0, 2, T.H)); }>},
    {L"Shredded from Right", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 0, 1, T.H)); }>},
    {L"Shredded from Top", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 2, 0, T.H)); }>},
    {L"Shredded from Bottom", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 1, 0, T.H)); }>},
    {L"Shredded from Top and Left", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 2, 2, T.H)); }>},
    {L"Shredded from Top and Right",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 2, 1, T.H)); }>},
    {L"Shredded from Bottom and Left",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 1, 2, T.H)); }>},
    {L"Shredded from Bottom and Right",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 1, 1, T.H)); }>},
    {L"Shredded from Horizon and Left",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 3, 2, T.H)); }>},
    {L"Shredded from Horizon and Right",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 3, 1, T.H)); }>},
    {L"Shredded from Top and Vertical Center",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 2, 3, T.H)); }>},
    {L"Shredded from Bottom and Vertical Center",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 1, 3, T.H)); }>},
    {L"Shredded to Center", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 4, 4, T.H)); }>},
    {L"Shredded from Center", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 3, 3, T.H)); }>},
    {L"Shredded in to Horizon", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 4, 0, T.H)); }>},
    {L"Shredded in to Vertical Center",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 0, 4, T.H)); }>},
    {L"Shredded out from Horizon", RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 3, 0, T.H)); }>},
    {L"Shredded out from Vertical Center",
     RowProc<+[](const TPaint& T) { T.Clip(ShredRegion(T.Wp, T.Hp, T.W, 0, 3, T.H)); }>},
    {L"Rectangular Shred", RowProc<+[](const TPaint& T) {
       // The unit is at least 1, so that frames below 45 pixels are one cell.
       const std::int32_t Unit = T.Unit();
       // With a 900 x 600 frame and a unit of 10, N is 5 and a cell 180 x 120. At 10 percent a
       // rectangle reaches 9 and 6 pixels either way from its grid point; at 100 percent it
       // reaches 90 and 60, half a cell, and neighbours meet.
       const std::int32_t Wp = T.Wp / Unit;
       const std::int32_t Hp = T.Hp / Unit;
       const std::int32_t N = (Unit > 1) ? Half(Unit) : Unit;
       const std::int32_t W = T.W / N;
       const std::int32_t H = T.H / N;
       TRegionRects Rects;
       // Runs from N down to 0 inclusive, because the rectangles are centred on the grid points,
       // and those on the frame's border are needed to fill the outer half cells.
       for (std::int32_t R = N; R >= 0; --R) {
         for (std::int32_t Q = N; Q >= 0; --Q) Rects.Add(Q * W - Wp, R * H - Hp, Q * W + Wp, R * H + Hp);
       }
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Triangular Shred to Top Left", RowProc<+[](const TPaint& T) {
       const std::int32_t Unit = T.Unit();
       const std::int32_t N = (Unit > 1) ? Half(Unit) : Unit;
       // The reach is divided by N here, not by the unit, so it comes to a whole cell at 100
       // percent. The triangle needs that, as it covers just half of the square on its legs.
       const std::int32_t Wp = T.Wp / N;
       const std::int32_t Hp = T.Hp / N;
       const std::int32_t W = T.W / N;
       const std::int32_t H = T.H / N;
       TRegionPolygons Triangles;
       for (std::int32_t R = N; R >= 0; --R) {
         for (std::int32_t Q = N; Q >= 0; --Q) {
           // The right angle moves up and left from the grid point as the reach grows, and the
           // long side keeps passing through that point. At 100 percent the triangle thus covers
           // the whole cell above and to the left of it.
           const std::int32_t X = Q * W - Wp;
           const std::int32_t Y = R * H - Hp;
           const TPoint Points[3] = {{X, Y}, {X + 2 * Wp, Y}, {X, Y + 2 * Hp}};
           Triangles.Add(Points);
         }
       }
       T.Clip(Triangles.CreateRegion());
     }>},
    {L"Curved Wipe from Top Left", RowProc<+[](const TPaint& T) {
       // The bottom right corner is the one seen; the others lie off the frame. It bends over W by
       // H pixels, so it has to travel to (2 * W, 2 * H) before the straight part reaches the
       // frame's far corner, hence the doubled reach.
       T.Clip(CreateRoundRectRgn(-2 * T.W, -2 * T.H, 2 * T.Wp, 2 * T.Hp, 2 * T.W, 2 * T.H));
     }>},
    {L"Curved Wipe from Top Right", RowProc<+[](const TPaint& T) {
       // The mirrored shape: the bottom left corner travels from W to -W, with the right edge
       // parked at 3 * W.
       T.Clip(CreateRoundRectRgn(T.W - 2 * T.Wp, -2 * T.H, 3 * T.W, 2 * T.Hp, 2 * T.W, 2 * T.H));
     }>},
    {L"Curved Wipe from Bottom Left", RowProc<+[](const TPaint& T) {
       T.Clip(CreateRoundRectRgn(-2 * T.W, T.H - 2 * T.Hp, 2 * T.Wp, 3 * T.H, 2 * T.W, 2 * T.H));
     }>},
    {L"Curved Wipe from Bottom Right", RowProc<+[](const TPaint& T) {
       T.Clip(CreateRoundRectRgn(T.W - 2 * T.Wp, T.H - 2 * T.Hp, 3 * T.W, 3 * T.H, 2 * T.H, 2 * T.H));
     }>},
    {L"Circular Wipe from Center", RowProc<+[](const TPaint& T) {
       // The shape is 2 * Wp wide and its corners are rounded by nine tenths of that, close to an
       // ellipse. With W 200 and Wp 50 it runs from 50 to 150 with corners 90 wide. It ends at
       // twice the frame's size, large enough to take in the frame's corners.
       T.Clip(CreateRoundRectRgn(Half(T.W) - T.Wp, Half(T.H) - T.Hp, Half(T.W) + T.Wp, Half(T.H) + T.Hp, 9 * T.Wp / 5,
                                 9 * T.Hp / 5));
     }>},
    {L"Circular Wipe to Center", RowProc<+[](const TPaint& T) {
       // Cuts a hole out of the frame by XOR. The hole starts at twice the frame's size and
       // shrinks to the centre, so the end picture closes in from the outside. Combined frees the
       // second region and Clip the first.
       T.Clip(Combined(CreateRectRgn(0, 0, T.W, T.H),
                       CreateRoundRectRgn(T.Wp - Half(T.W), T.Hp - Half(T.H), 3 * T.W / 2 - T.Wp, 3 * T.H / 2 - T.Hp,
                                          9 * (T.W - T.Wp) / 5, 9 * (T.H - T.Hp) / 5),
                       RGN_XOR));
     }>},
    {L"Crisscross Wipe from Top Left",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 2, 2, T.U, T.H)); }>},
    {L"Crisscross Wipe from Top Right",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 2, 1, T.U, T.H)); }>},
    {L"Crisscross Wipe from Bottom Left",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 1, 2, T.U, T.H)); }>},
    {L"Crisscross Wipe from Bottom Right",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 1, 1, T.U, T.H)); }>},
    {L"Crisscross Wipe Bounce from Top Left",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 4, 4, T.U, T.H)); }>},
    {L"Crisscross Wipe Bounce from Top Right",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 4, 5, T.U, T.H)); }>},
    {L"Crisscross Wipe Bounce from Bottom Left",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 5, 4, T.U, T.H)); }>},
    {L"Crisscross Wipe Bounce from Bottom Right",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 5, 5, T.U, T.H)); }>},
    {L"Crisscross Wipe from Left Right and Top",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(T.Wp, T.Hp, T.W, 2, 3, T.U, T.H)); }>},
    {L"Crisscross Wipe from Left Right and Bottom",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(T.Wp, T.Hp, T.W, 1, 3, T.U, T.H)); }>},
    {L"Crisscross Wipe from Left Top and Bottom",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(T.Wp, T.Hp, T.W, 3, 2, T.U, T.H)); }>},
    {L"Crisscross Wipe from Top Left Right and Bottom",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(T.Wp, T.Hp, T.W, 3, 3, 0, T.H)); }>},
    {L"Crisscross Wipe from Right Top and Bottom",
     RowProc<+[](const TPaint& T) { T.Clip(BarsRegion(T.Wp, T.Hp, T.W, 3, 1, T.U, T.H)); }>},
    {L"Crisscross Wipe from Bottom Left Top Right", RowProc<+[](const TPaint& T) {
       // Shows what two opposite sets of strips have both reached, so a place waits for the later
       // of the two. The doubled amounts pass the side after 50 percent, which is when BarsRegion
       // begins to fill the gaps between strips.
       T.Clip(Combined(BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 1, 1, T.U, T.H),
                       BarsRegion(2 * T.Wp, 2 * T.Hp, T.W, 2, 2, T.U, T.H), RGN_AND));
     }>},
    {L"Wipe diagonal from Top Left",
     RowProc<+[](const TPaint& T) { T.Clip(TriangleRegion(0, 0, 2 * T.Wp, 0, 0, 2 * T.Hp)); }>},
    {L"Wipe diagonal from Top Right",
     RowProc<+[](const TPaint& T) { T.Clip(TriangleRegion(T.W, 0, T.W - 2 * T.Wp, 0, T.W, 2 * T.Hp)); }>},
    {L"Wipe diagonal from Bottom Left",
     RowProc<+[](const TPaint& T) { T.Clip(TriangleRegion(0, T.H, 2 * T.Wp, T.H, 0, T.H - 2 * T.Hp)); }>},
    {L"Wipe diagonal from Bottom Right",
     RowProc<+[](const TPaint& T) { T.Clip(TriangleRegion(T.W, T.H, T.W - 2 * T.Wp, T.H, T.W, T.H - 2 * T.Hp)); }>},
    {L"Diagonal Sweep Clockwise", RowProc<+[](const TPaint& T) {
       // Two triangles hinge on opposite corners. One opens from the top edge about (0, 0), its
       // free corner moving down the right side; the other opens from the bottom edge about (W,
       // H), moving up the left side. At 100 percent they meet on the diagonal between the hinges.
       T.ClipTriangles({{{T.W, 0}, {0, 0}, {T.W, T.Hp}}, {{T.W, T.H}, {0, T.H}, {0, T.H - T.Hp}}});
     }>},
    {L"Diagonal Sweep Counter-Clockwise", RowProc<+[](const TPaint& T) {
       // The same hinges, but starting from the left and right edges, with the free corners moving
       // along the bottom and the top, so the turn is the other way round.
       T.ClipTriangles({{{0, T.H}, {0, 0}, {T.Wp, T.H}}, {{T.W, T.H}, {T.W, 0}, {T.W - T.Wp, 0}}});
     }>},
    {L"Sweep Clockwise", RowProc<+[](const TPaint& T) { T.Sweep(1); }>},
    {L"Sweep Counter-Clockwise", RowProc<+[](const TPaint& T) { T.Sweep(-1); }>},
    {L"Starburst Clockwise from Center", RowProc<+[](const TPaint& T) {
       const TPoint C{Half(T.W), Half(T.H)};
       // Four triangles share the centre, and each starts at its own corner of the frame and grows
       // clockwise along one edge. At 100 percent each holds a whole edge, and together they fill
       // the frame.
       T.ClipTriangles({{C, {0, T.H}, {0, T.H - T.Hp}},
                        {{0, 0}, {T.Wp, 0}, C},
                        {{T.W - T.Wp, T.H}, C, {T.W, T.H}},
                        {C, {T.W, 0}, {T.W, T.Hp}}});
     }>},
    {L"Rotational Rectangle", RowProc<+[](const TPaint& T) {
       const std::int32_t X = Half(T.W);
       const std::int32_t Y = Half(T.H);
       const std::int32_t DX = Half(T.Wp);
       const std::int32_t DY = Half(T.Hp);
       // The array is not const because ClipTurned turns the points in place. An 800 x 600 frame
       // at 50 percent gives a rectangle of 400 x 300, turned halfway round; at 100 percent it is
       // upright again and as large as the frame.
       std::array<TPoint, 4> Points{{{X - DX, Y - DY}, {X + DX, Y - DY}, {X + DX, Y + DY}, {X - DX, Y + DY}}};
       T.ClipTurned(Points);
     }>},
    {L"Rotational Star", RowProc<+[](const TPaint& T) {
       const std::int32_t X = Half(T.W);
       const std::int32_t Y = Half(T.H);
       const std::int32_t DX = Half(T.Wp);
       const std::int32_t DY = Half(T.Hp);
       // Tips and inner corners alternate around the centre, and this order makes the outline a
       // star. The inner corners reach the frame's corners at 100 percent, when the full turn is
       // also complete, so the frame is covered by then.
       std::array<TPoint, 8> Points{{{X - 2 * T.Wp, Y},
                                     {X - DX, Y - DY},
                                     {X, Y - 2 * T.Hp},
                                     {X + DX, Y - DY},
                                     {X + 2 * T.Wp, Y},
                                     {X + DX, Y + DY},
                                     {X, Y + 2 * T.Hp},
                                     {X - DX, Y + DY}}};
       T.ClipTurned(Points);
     }>},
    {L"Speckled Wipe from Left", RowProc<+[](const TPaint& T) { T.Clip(SpeckleRegion(T.Wp, T.Hp, T.W, 0, 2, T.H)); }>},
    {L"Speckled Wipe from Right", RowProc<+[](const TPaint& T) { T.Clip(SpeckleRegion(T.Wp, T.Hp, T.W, 0, 1, T.H)); }>},
    {L"Speckled Wipe from Top", RowProc<+[](const TPaint& T) { T.Clip(SpeckleRegion(T.Wp, T.Hp, T.W, 2, 0, T.H)); }>},
    {L"Speckled Wipe from Bottom",
     RowProc<+[](const TPaint& T) { T.Clip(SpeckleRegion(T.Wp, T.Hp, T.W, 1, 0, T.H)); }>},
    {L"Push Left and Slide out", RowProc<+[](const TPaint& T) {
       // The push must come first, since it reads columns that the copy then overwrites. It moves
       // the previous frame, not the start picture, so shifts add up: frames with a Wp of 10 and
       // then 20 have moved the old picture by 30.
       T.Push({0, 0, T.W - T.Wp, T.H}, {T.Wp, 0, T.W, T.H});
       T.Copy({T.W - T.Wp, 0, T.W, T.H}, {0, 0, T.Wp, T.H});
     }>},
    {L"Push Right and Slide out", RowProc<+[](const TPaint& T) {
       // Here too the copy writes over the columns that the push has just read, now on the left.
       T.Push({T.Wp, 0, T.W, T.H}, {0, 0, T.W - T.Wp, T.H});
       T.Copy({0, 0, T.Wp, T.H}, {T.W - T.Wp, 0, T.W, T.H});
     }>},
    {L"Push up and Slide out", RowProc<+[](const TPaint& T) {
       T.Push({0, 0, T.W, T.H - T.Hp}, {0, T.Hp, T.W, T.H});
       T.Copy({0, T.H - T.Hp, T.W, T.H}, {0, 0, T.W, T.Hp});
     }>},
    {L"Push down and Slide out", RowProc<+[](const TPaint& T) {
       T.Push({0, T.Hp, T.W, T.H}, {0, 0, T.W, T.H - T.Hp});
       T.Copy({0, 0, T.W, T.Hp}, {0, T.H - T.Hp, T.W, T.H});
     }>},
    {L"Push and Squeeze Left", RowProc<+[](const TPaint& T) {
       // The whole canvas is squeezed, along with the part of the end picture that earlier frames
       // left on it, so the squeeze compounds from frame to frame. The copy then puts the end
       // picture's first Wp columns in the space set free.
       T.Push({0, 0, T.W - T.Wp, T.H}, {0, 0, T.W, T.H});
       T.Copy({T.W - T.Wp, 0, T.W, T.H}, {0, 0, T.Wp, T.H});
     }>},
    {L"Push and Squeeze Right", RowProc<+[](const TPaint& T) {
       T.Push({T.Wp, 0, T.W, T.H}, {0, 0, T.W, T.H});
       T.Copy({0, 0, T.Wp, T.H}, {T.W - T.Wp, 0, T.W, T.H});
     }>},
    {L"Push and Squeeze up", RowProc<+[](const TPaint& T) {
       T.Push({0, 0, T.W, T.H - T.Hp}, {0, 0, T.W, T.H});
       T.Copy({0, T.H - T.Hp, T.W, T.H}, {0, 0, T.W, T.Hp});
     }>},
    {L"Push and Squeeze down", RowProc<+[](const TPaint& T) {
       // The canvas is squeezed towards the bottom, and the last Hp rows of the end picture fill
       // the space above it.
       T.Push({0, T.Hp, T.W, T.H}, {0, 0, T.W, T.H});
       T.Copy({0, 0, T.W, T.Hp}, {0, T.H - T.Hp, T.W, T.H});
     }>},
    {L"Horizontal Blinds", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       // False divides the height, which gives strips that run across the full width.
       AddBlinds(Rects, T, false);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Vertical Blinds", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       AddBlinds(Rects, T, true);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Uneven Blinds from Left", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       // The edge decides both the direction of the strips and the side they are counted from;
       // left and right give columns, top and bottom give rows.
       AddUnevenBlinds(Rects, T, edLeft);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Uneven Blinds from Right", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       AddUnevenBlinds(Rects, T, edRight);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Uneven Blinds from Top", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       AddUnevenBlinds(Rects, T, edTop);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Uneven Blinds from Bottom", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       AddUnevenBlinds(Rects, T, edBottom);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Rectangles from the Left", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       // Bands in rows and blinds in columns go into one list, so the region is their union and
       // the picture is painted once. The blinds alone fill the frame at 100 percent, when their
       // period is the whole width.
       AddBands(Rects, T, false);
       AddUnevenBlinds(Rects, T, edLeft);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Rectangles from the Right", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       AddBands(Rects, T, false);
       AddUnevenBlinds(Rects, T, edRight);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Rectangles from the Top", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       // For the top and bottom edges the blinds are rows, so the bands turn to columns to keep
       // the two crossing.
       AddBands(Rects, T, true);
       AddUnevenBlinds(Rects, T, edTop);
       T.Clip(Rects.CreateRegion());
     }>},
    {L"Rectangles from the Bottom", RowProc<+[](const TPaint& T) {
       TRegionRects Rects;
       AddBands(Rects, T, true);
       AddUnevenBlinds(Rects, T, edBottom);
       T.Clip(Rects.CreateRegion());
     }>},
}};
