// The grid control: a custom control of the platform, named in a form as
//   Custom "GRID" Grid Grid1
// and used through forms::Control like any other control.
//
// Properties (geometry in twips; rows and columns count from 0):
//   Rows, Cols              number of rows and columns
//   FixedRows, FixedCols    kept for the form; fixed cells are drawn as others
//   Row, Col                the current cell; setting either raises RowColChange
//   TopRow                  the first visible row (error 380 outside 0..Rows-1)
//   SelStartRow, SelEndRow, SelStartCol, SelEndCol   the selected block;
//                           setting them raises SelChange when it changes
//   Text                    the current cell's text; CR LF breaks its lines
//   TextArray(i)            the text of cell i = row * Cols + col; the current
//                           cell does not move
//   ForeColorArray(i)       the text colour of cell i, a colour value as
//                           ForeColor takes (a system colour follows the
//                           desktop), or -1 (the default): the grid's own.
//                           Too faint on a dark grid it is drawn lighter.
//                           A selected cell shows the highlighted text colour.
//   ColWidth(i), RowHeight(i)  sizes; a grid line of one pixel follows each
//   GridLines, HighLight, ScrollBars (0 none, 1 horizontal, 2 vertical, 3 both)
//   WordWrap                True (the default): a text wraps at the cell's
//                           width; False: one line, cut with "…" where it
//                           is too wide (no piece of a second line shows)
//   CellLeft, CellTop, CellWidth, CellHeight   read only: the current cell as
//                           shown, from the grid's top-left corner, without its
//                           grid line and cut at the client area (0 when hidden)
//   RowIsVisible(i)         read only: row i lies wholly in view
//   ClientWidth             read only: the width the columns with their grid
//                           lines can fill without a horizontal scroll bar (the
//                           inside of the border less the vertical scroll bar
//                           that the row heights need)
// Events: RowColChange, SelChange, KeyDown (keyCode 0 swallows the key),
// KeyPress, KeyUp, MouseDown, MouseUp, Click, DblClick; GotFocus, LostFocus.
#pragma once

namespace forms {
inline constexpr const char *kGridLibrary = "GRID";
inline constexpr const char *kGridClass = "Grid";
} // namespace forms
