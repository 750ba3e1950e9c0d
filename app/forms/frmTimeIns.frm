' The time-input dialog. The form sees every key first (the arrows change the
' hour and the minute whichever control has the focus); the program lays the
' controls out from the size of "あ" when it loads.
Form frmTimeIns
  Caption = "時刻入力"
  BorderStyle = 3
  StartUpPosition = 1
  KeyPreview = True
  Width = 4800
  Height = 2400
  Control PictureBox Picture1
    BackColor = &H00C0C0C0&
    Left = 0
    Top = 0
    Width = 2900
    Height = 2000
  End
  Control Label LblHour
    Caption = "00"
    FontName = "System"
    Alignment = 1
  End
  Control Label Label1(0)
    Caption = "時"
  End
  Control Label LblMin
    Caption = "00"
    FontName = "System"
    Alignment = 1
  End
  Control Label Label1(1)
    Caption = "分"
  End
  Control Label Label4
    Caption = "[↑][↓]:時変更"
  End
  Control Label Label5
    Caption = "[←][→]:分変更"
  End
  Control CommandButton CmdOk
    Caption = "Ok"
    Default = True
  End
  Control CommandButton Command1
    Caption = "現在時刻"
  End
  Control CommandButton CmdCancel
    Caption = "Cancel"
    Cancel = True
  End
End
