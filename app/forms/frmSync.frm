' The sync settings: where the diary syncs to and how often. The password box
' shows no stored password; left empty it keeps the one stored. The list and
' the button under the result show when the connection test found a server's
' calendars to choose from, or none for journals.
Form frmSync
  Caption = "同期の設定"
  BorderStyle = 3
  StartUpPosition = 1
  Width = 7800
  Height = 6300
  Control Label LblUrl
    Caption = "カレンダーの URL:"
    Left = 120
    Top = 180
    Width = 2100
    Height = 300
  End
  Control TextBox TxtUrl
    Left = 2280
    Top = 120
    Width = 5280
    Height = 360
  End
  Control Label LblUser
    Caption = "利用者名:"
    Left = 120
    Top = 660
    Width = 2100
    Height = 300
  End
  Control TextBox TxtUser
    Left = 2280
    Top = 600
    Width = 3000
    Height = 360
  End
  Control Label LblPassword
    Caption = "パスワード:"
    Left = 120
    Top = 1140
    Width = 2100
    Height = 300
  End
  Control TextBox TxtPassword
    PasswordChar = "*"
    Left = 2280
    Top = 1080
    Width = 3000
    Height = 360
  End
  Control Label LblStored
    Caption = ""
    Left = 5400
    Top = 1140
    Width = 2200
    Height = 300
  End
  Control Label LblCaFile
    Caption = "CA 証明書 (任意):"
    Left = 120
    Top = 1620
    Width = 2100
    Height = 300
  End
  Control TextBox TxtCaFile
    Left = 2280
    Top = 1560
    Width = 5280
    Height = 360
  End
  Control Label LblMinutes
    Caption = "自動同期 (分):"
    Left = 120
    Top = 2100
    Width = 2100
    Height = 300
  End
  Control TextBox TxtMinutes
    Left = 2280
    Top = 2040
    Width = 900
    Height = 360
  End
  Control Label LblMinutesNote
    Caption = "0 なら「今すぐ同期」でだけ同期します"
    Left = 3300
    Top = 2100
    Width = 4300
    Height = 300
  End
  Control CommandButton CmdTest
    Caption = "接続テスト"
    Left = 120
    Top = 2640
    Width = 1800
    Height = 420
  End
  Control Label LblResult
    Caption = ""
    WordWrap = True
    Left = 2040
    Top = 2580
    Width = 5520
    Height = 1300
  End
  Control ListBox LstCalendars
    Visible = False
    Left = 2040
    Top = 3960
    Width = 5520
    Height = 1140
  End
  Control CommandButton CmdMake
    Caption = "日記用のカレンダーを作る"
    Visible = False
    Left = 2040
    Top = 3960
    Width = 3600
    Height = 420
  End
  Control CommandButton CmdOk
    Caption = "OK"
    Default = True
    Left = 4440
    Top = 5280
    Width = 1500
    Height = 420
  End
  Control CommandButton CmdCancel
    Caption = "キャンセル"
    Cancel = True
    Left = 6060
    Top = 5280
    Width = 1500
    Height = 420
  End
End
