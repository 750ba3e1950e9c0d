' The search window: the text to find, the count found, the matching lines.
' The program lays the controls out when the window loads and on every resize;
' Escape, like the close button, closes it. A found line too long for its row
' shows on one line, cut with "…".
Form frmSearch
  Caption = "検索"
  Width = 7200
  Height = 5400
  KeyPreview = False
  StartUpPosition = 1
  Control Label LblFind
    Caption = "検索する文字列(&F):"
    AutoSize = True
  End
  Control TextBox TxtFind
  End
  Control Label LblCount
    Caption = ""
  End
  Custom "GRID" Grid GrdResults
    Rows = 0
    Cols = 2
    FixedRows = 0
    FixedCols = 0
    ScrollBars = 2
    WordWrap = False
  End
  Control CommandButton CmdClose
    Caption = "閉じる"
    Cancel = True
  End
  Control Timer TmrSearch
    Interval = 300
    Enabled = False
  End
End
