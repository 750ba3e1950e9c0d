' The data-directory dialog; laid out by the program from the size of "あ".
Form frmPathSet
  Caption = "ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘの設定"
  BorderStyle = 3
  StartUpPosition = 1
  Width = 5400
  Height = 4200
  Control TextBox Text1
  End
  Control DirListBox Dir1
  End
  Control DriveListBox Drive1
  End
  Control CommandButton CmdOk
    Caption = "Ok"
    Default = True
  End
  Control CommandButton CmdCancel
    Caption = "Cancel"
    Cancel = True
  End
End
