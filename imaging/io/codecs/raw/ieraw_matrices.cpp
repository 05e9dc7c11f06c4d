/*
 * Fills the context's 3 x 4 matrix, whose rows are red, green and blue and whose columns are the
 * camera's colours. BuildCameraMatrix picks the builder named in the context; the builders compute
 * or copy their coefficients and hand them to SetMatrix, which also switches the matrix on. The
 * red and blue factors are applied last, on top of the fresh coefficients, so a repeated call does
 * not scale them twice. The Foveon builder reads the context's multipliers, which must be set by
 * then.
 */
#include <algorithm>
#include <cstring>

#include "ieraw_develop.h"

namespace {

// The copy takes its length from the destination, so the context's matrix must keep the shape of
// the parameter, 3 rows of 4 floats.
void SetMatrix(TCameraRawContext& Context, const float (&Matrix)[3][4]) {
  std::memcpy(Context.Matrix, Matrix, sizeof(Context.Matrix));
  Context.UseMatrix = true;
}

// The inverse of a 3 x 3 matrix by Gauss-Jordan elimination without pivoting.
void Invert(const double (&Matrix)[3][3], double (&Inverse)[3][3]) {
  // The left half starts as the matrix and is reduced to the identity; the same row steps turn the
  // identity in the right half into the inverse.
  double Work[3][6];
  for (std::size_t Row = 0; Row < 3; ++Row) {
    for (std::size_t Column = 0; Column < 3; ++Column) {
      Work[Row][Column] = Matrix[Row][Column];
      Work[Row][Column + 3] = Row == Column ? 1.0 : 0.0;
    }
  }
  for (std::size_t Pivot = 0; Pivot < 3; ++Pivot) {
    // Copied first, since the loop divides this element too and would go on with 1. A zero here
    // would spoil the result; the triples cmyg_matrix passes give none, the first having pivots of
    // 0.5, about 0.86 and about -1.13.
    const double Divisor = Work[Pivot][Pivot];
    for (double& Value : Work[Pivot]) Value /= Divisor;
    for (std::size_t Row = 0; Row < 3; ++Row) {
      if (Row == Pivot) continue;
      // Also a copy, because the loop sets this element to zero on its way through the row.
      const double Times = Work[Row][Pivot];
      for (std::size_t Column = 0; Column < 6; ++Column) Work[Row][Column] -= Times * Work[Pivot][Column];
    }
  }
  for (std::size_t Row = 0; Row < 3; ++Row) {
    for (std::size_t Column = 0; Column < 3; ++Column) Inverse[Row][Column] = Work[Row][Column + 3];
  }
}

}  // namespace

// Each three of the four colours, taken alone, determine red, green and blue
// through their responses; the matrix is the sum of the four solutions,
// each row scaled so that the four colours at 1 give white.
void cmyg_matrix(TCameraRawContext& Context) {
  // One row for each camera colour, holding its response to red, green and blue.
  static constexpr double Responses[4][3] = {
      {0.11, 0.86, 0.08}, {0.50, 0.29, 0.51}, {0.11, 0.92, 0.75}, {0.81, 0.98, 0.08}};
  double Sum[3][4] = {};
  for (std::size_t Ignored = 0; Ignored < 4; ++Ignored) {
    std::size_t Remaining[3];
    double Three[3][3];
    std::size_t Count = 0;
    for (std::size_t Color = 0; Color < 4; ++Color) {
      if (Color == Ignored) continue;
      Remaining[Count] = Color;
      std::copy(std::begin(Responses[Color]), std::end(Responses[Color]), Three[Count]);
      ++Count;
    }
    double Inverse[3][3];
    Invert(Three, Inverse);
    for (std::size_t Output = 0; Output < 3; ++Output) {
      // Remaining leads back from the place in the triple to the colour: with colour 1 ignored it
      // is {0, 2, 3}, so the inverse's column 1 is added to colour 2.
      for (std::size_t J = 0; J < 3; ++J) Sum[Output][Remaining[J]] += Inverse[Output][J];
    }
  }
  float Matrix[3][4];
  for (std::size_t Output = 0; Output < 3; ++Output) {
    // Dividing by the row sum also makes up for adding the four solutions instead of averaging
    // them.
    const double RowSum = Sum[Output][0] + Sum[Output][1] + Sum[Output][2] + Sum[Output][3];
    for (std::size_t Color = 0; Color < 4; ++Color)
      Matrix[Output][Color] = static_cast<float>(Sum[Output][Color] / RowSum);
  }
  SetMatrix(Context, Matrix);
}

// The multiplier is chosen by output row, so it scales the finished red, green or blue and not a
// camera colour. The fourth column stays zero, as this sensor's table has three colours.
void foveon_matrix(TCameraRawContext& Context) {
  static constexpr float Foveon[3][3] = {{2.034395f, -0.727533f, -0.3067457f},
                                         {-0.2287194f, 1.231793f, -0.0028293f},
                                         {-0.0086152f, -0.153336f, 1.161781f}};
  float Matrix[3][4] = {};
  for (std::size_t Output = 0; Output < 3; ++Output) {
    for (std::size_t Color = 0; Color < 3; ++Color) {
      Matrix[Output][Color] = Foveon[Output][Color] * Context.Multipliers[Output];
    }
  }
  SetMatrix(Context, Matrix);
}

// Each row sums to 1 within rounding, so equal camera colours give equal red, green and blue;
// changed coefficients should keep that.
void nikon_e950_matrix(TCameraRawContext& Context) {
  static constexpr float Matrix[3][4] = {{-1.93628f, 1.800443f, -1.448486f, 2.584324f},
                                         {1.405365f, -0.524955f, -0.28909f, 0.40868f},
                                         {-1.204965f, 1.082304f, 2.941367f, -1.818705f}};
  SetMatrix(Context, Matrix);
}

void sony_f828_matrix(TCameraRawContext& Context) {
  static constexpr float Matrix[3][4] = {{1.321918f, 0.0f, 0.149829f, -0.471747f},
                                         {-0.288764f, 1.129213f, -0.486517f, 0.646067f},
                                         {0.061336f, -0.199343f, 1.138007f, 0.0f}};
  SetMatrix(Context, Matrix);
}

// Juice blends the camera's full correction with the plain mapping of its
// colours to red, green (the mean of two) and blue.
void kodak_dc20_matrix(TCameraRawContext& Context, float Juice) {
  static constexpr float Correction[3][4] = {
      {2.25f, 0.75f, -1.75f, -0.25f}, {-0.25f, 0.75f, 0.75f, -0.25f}, {-0.25f, -1.75f, 0.75f, 2.25f}};
  static constexpr float Plain[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  float Matrix[3][4];
  for (std::size_t Output = 0; Output < 3; ++Output) {
    for (std::size_t Color = 0; Color < 4; ++Color) {
      // Juice 0 gives the plain mapping and 1 the full correction. At 0.5 the red row is 1.625,
      // 0.375, -0.875, -0.125; it still sums to 1, as both tables' rows do.
      Matrix[Output][Color] = Correction[Output][Color] * Juice + Plain[Output][Color] * (1.0f - Juice);
    }
  }
  SetMatrix(Context, Matrix);
}

void BuildCameraMatrix(TCameraRawContext& Context) {
  switch (Context.MatrixBuilder) {
    // Returns before the scaling below, leaving the matrix and UseMatrix as they were.
    case TCameraRawMatrix::None: return;
    case TCameraRawMatrix::cmyg: cmyg_matrix(Context); break;
    case TCameraRawMatrix::foveon: foveon_matrix(Context); break;
    case TCameraRawMatrix::nikon_e950: nikon_e950_matrix(Context); break;
    case TCameraRawMatrix::sony_f828: sony_f828_matrix(Context); break;
    case TCameraRawMatrix::kodak_dc20: kodak_dc20_matrix(Context, Context.MatrixJuice); break;
  }
  // With a matrix, the red and blue factors act on its output rather than on
  // the white balance.
  for (float& Value : Context.Matrix[0]) Value *= Context.RedScale;
  // The green row is left alone, so both factors work relative to green.
  for (float& Value : Context.Matrix[2]) Value *= Context.BlueScale;
}
