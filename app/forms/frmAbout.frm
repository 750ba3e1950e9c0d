' The about box; the program sets both labels, lays the controls out from the
' size of "あ" and opens it over the main window.
Form frmAbout
  Caption = "バージョン情報"
  BorderStyle = 3
  StartUpPosition = 1
  Width = 4800
  Height = 2400
  Control Image Image1
    Left = 240
    Top = 240
    Width = 480
    Height = 480
    Picture = "velmarl.xpm"
  End
  Control Label Label1
    Caption = "ベルマー Light"
  End
  Control Label Label2
    Caption = "Velmar Light Ver2.6"
  End
  Control CommandButton Command1
    Caption = "Ok"
    Default = True
    Cancel = True
  End
End
