// A grid of equal cells whose content its owner draws: fixed rows and
// columns in their own colour along the top and the left, the other cells
// scrolled past them by the scroll bars, the wheel and the keys, and one
// selected cell among the scrolled ones.
#pragma once

#include <cstdint>
#include <functional>

#include "controls.h"
#include "exceptions.h"
#include "forms.h"
#include "gridaxis.h"

// A count, fixed count or cell outside what the grid holds.
FRAMEWORK_EXCEPTION(EInvalidGridOperation, Exception);

// What a cell is as it is drawn, as a set (bit mask).
enum TGridDrawStateFlag : std::uint8_t { gdSelected, gdFocused, gdFixed };
using TGridDrawState = std::uint8_t;
constexpr TGridDrawState GridDrawBit(TGridDrawStateFlag Flag) { return static_cast<TGridDrawState>(1u << Flag); }

// Called for every cell shown, once its background is filled (the fixed
// colour, the selection's or the grid's), with the grid's canvas set for
// its text: draws the cell's content into Rect.
using TDrawCellEvent =
    std::function<void(TObject* Sender, std::int32_t ACol, std::int32_t ARow, const TRect& Rect, TGridDrawState State)>;

class TDrawGrid : public TCustomControl {
 public:
  explicit TDrawGrid(TComponent* AOwner);

  // A grid keeps at least one column and one row that are not fixed: the
  // setters raise EInvalidGridOperation otherwise. Fewer cells take the
  // selection and the scrolling back into what remains.
  std::int32_t ColCount() const { return FColCount; }
  void SetColCount(std::int32_t Value);
  std::int32_t RowCount() const { return FRowCount; }
  void SetRowCount(std::int32_t Value);
  std::int32_t FixedCols() const { return FFixedCols; }
  void SetFixedCols(std::int32_t Value);
  std::int32_t FixedRows() const { return FFixedRows; }
  void SetFixedRows(std::int32_t Value);
  // Pixels of every column and every row; at least 1.
  std::int32_t DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(std::int32_t Value);
  std::int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(std::int32_t Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  // bsSingle: a sunken edge around the cells; bsNone: none.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  // The selected cell, never a fixed one; selecting one scrolls it into
  // view. A cell the grid does not hold raises EInvalidGridOperation.
  std::int32_t Col() const { return FCol; }
  void SetCol(std::int32_t Value);
  std::int32_t Row() const { return FRow; }
  void SetRow(std::int32_t Value);
  // The first scrolled column and row shown; kept where the last cell
  // shows wholly at the most.
  std::int32_t LeftCol() const { return FLeftCol; }
  void SetLeftCol(std::int32_t Value);
  std::int32_t TopRow() const { return FTopRow; }
  void SetTopRow(std::int32_t Value);
  // Scrolled columns and rows shown wholly.
  std::int32_t VisibleColCount() const;
  std::int32_t VisibleRowCount() const;
  // Where the cell lies in the client area; empty when it is not shown.
  TRect CellRect(std::int32_t ACol, std::int32_t ARow) const;
  // The cell at a client point; -1 for a column or row with none there.
  void MouseToCell(std::int32_t X, std::int32_t Y, std::int32_t& ACol, std::int32_t& ARow) const;

  void Dispatch(TMessage& Message) override;

  TDrawCellEvent OnDrawCell;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;
  void Paint() override;
  // A left press on a scrolled cell selects it.
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  // Arrows move the selection by a cell, Page Up and Down by a page (the
  // view goes with it), Home and End to the row's first and last cell, or
  // with Ctrl to the grid's.
  void KeyDown(WORD& Key, TShiftState Shift) override;

 private:
  TGridAxis Columns() const;
  TGridAxis Rows() const;
  // Selects a cell (clamped into the scrolled cells) and scrolls it into view.
  void MoveTo(std::int32_t ACol, std::int32_t ARow);
  void ScrollTo(std::int32_t ALeftCol, std::int32_t ATopRow);
  // After a change of counts, sizes or client area: the selection and the
  // view back into range, the scroll bars told.
  void Reshape();
  void UpdateScrollBars();
  void Scroll(int Bar, WORD Code);
  void WheelScroll(std::int16_t Delta);
  TColor CellColor(TGridDrawState State) const;

  std::int32_t FColCount = 5;
  std::int32_t FRowCount = 5;
  std::int32_t FFixedCols = 1;
  std::int32_t FFixedRows = 1;
  std::int32_t FDefaultColWidth = 64;
  std::int32_t FDefaultRowHeight = 24;
  TColor FFixedColor = clBtnFace;
  TBorderStyle FBorderStyle = bsSingle;
  std::int32_t FCol = 1;
  std::int32_t FRow = 1;
  std::int32_t FLeftCol = 1;
  std::int32_t FTopRow = 1;
  // Wheel turns short of a whole notch, kept for the next.
  std::int32_t FWheelRemainder = 0;
  // Set while the scroll bars are set, whose showing resizes the client area.
  bool FUpdatingScrollBars = false;
};
