' The main window: three calendars over the to-do box on the left, the date
' box over the day grid on the right. The program lays the controls out when
' the window loads and on every resize; the geometry here is only a start.
' The calendars and the date box are in the system colours (window and
' window text, button face and button text): the classic scheme gives the
' white calendars and the grey date box, a dark desktop a dark window.
Form FrmMain
  Caption = "ベルマー"
  Icon = "velmarl.xpm"
  Left = 1080
  Top = 1080
  Width = 9600
  Height = 7200
  Control Label LblBaseSize
    Caption = "W"
    AutoSize = True
    FontName = "ＭＳ 明朝"
    FontSize = 9
    Visible = False
  End
  Custom "libqmxlndr.so.1" QMXCalendar QMXlndr(0)
    Left = 0
    Top = 0
    Width = 3000
    Height = 2400
    TabStop = False
    MonthLabel = "1 January,2 February,3 March,4 April,5 May,6 June,7 July,8 August,9 September,10 October,11 November,12 December"
    WeekLabel = "日,月,火,水,木,金,土"
    MonthFontName = "ＭＳ ゴシック"
    MonthFontSize = 10
    MonthFontBold = False
    MonthFontItalic = False
    MonthFontUnderline = False
    MonthFontStrikethru = False
    WeekFontName = "ＭＳ ゴシック"
    WeekFontSize = 9
    WeekFontBold = False
    WeekFontItalic = False
    WeekFontUnderline = False
    WeekFontStrikethru = False
    DayFontName = "ＭＳ 明朝"
    DayFontSize = 10
    DayFontBold = False
    DayFontItalic = False
    DayFontUnderline = False
    DayFontStrikethru = False
    HolidayColor = &H000000FF&
    DayColor = &H80000008&
    MonthColor = &H80000008&
    WeekColor = &H80000008&
    BackColor = &H80000005&
    PageBox = 0
    SelectDays = False
    YearVisible = False
  End
  Control TextBox TxtDate
    Left = 3000
    Top = 0
    Width = 6000
    Height = 360
    BackColor = &H8000000F&
    ForeColor = &H80000012&
    FontName = "System"
    Locked = True
  End
  Custom "GRID" Grid Grid1
    Left = 3000
    Top = 360
    Width = 6000
    Height = 6000
    Rows = 31
    Cols = 2
    FixedRows = 0
    FixedCols = 0
  End
  Control TextBox TxtEditor
    MultiLine = True
    ScrollBars = 2
    Left = 3000
    Top = 360
    Width = 4000
    Height = 1000
    BackColor = &H00800000&
    ForeColor = &H0000FFFF&
    Visible = False
  End
  Control TextBox TxtToDo
    MultiLine = True
    ScrollBars = 3
    Left = 0
    Top = 4800
    Width = 3000
    Height = 1500
    FontName = "ＭＳ 明朝"
    FontSize = 9
  End
  Control Timer Timer1
    Interval = 3000
  End
  Control Timer TmrSync
    Interval = 250
    Enabled = False
  End
  Menu mnuFile
    Caption = "ﾌｧｲﾙ(&F)"
    Menu mnuMinas
      Caption = "前月(&B&ｺ)"
      Shortcut = 1
    End
    Menu mnuToday
      Caption = "今日(&T&ｶ)"
      Shortcut = 20
    End
    Menu mnuPlus
      Caption = "次月(&N&ﾐ)"
      Shortcut = 6
    End
    Menu mnuSearch
      Caption = "検索(&S)..."
      Shortcut = 19
    End
    Menu mnuExport
      Caption = "エクスポート(&E)..."
    End
    Menu mnuImport
      Caption = "インポート(&I)..."
    End
    Menu mnuPrint
      Caption = "印刷(&P)..."
      Shortcut = 16
    End
    Menu mnuExit
      Caption = "終了(&X&ｻ)"
    End
  End
  Menu mnuEdit
    Caption = "編集(&E)"
    Menu mnuEditItem(0)
      Caption = "切り抜き(&T&ｶ)"
      Shortcut = 24
    End
    Menu mnuEditItem(1)
      Caption = "コピー(&C&ｿ)"
      Shortcut = 3
    End
    Menu mnuEditItem(2)
      Caption = "貼り付け(&P&ｾ)"
      Shortcut = 22
    End
    Menu mnu2
      Caption = "-"
    End
    Menu mnuTime
      Caption = "時刻の挿入(&I&ﾆ)"
    End
  End
  Menu MnuView
    Caption = "表示(&D)"
    Menu mnuListWidth
      Caption = "表示幅(&W&ﾃ)..."
    End
  End
  Menu mnuOption
    Caption = "ｵﾌﾟｼｮﾝ(&O&ﾗ)"
    Menu mnuStartTime
      Caption = "起動時に時刻を挿入(&S&ﾄ)"
    End
    Menu mnuRokuyoAll
      Caption = "六曜を全年表示(&R&ｽ)"
    End
    Menu mnuStartDay
      Caption = "日付変更時刻(&D&ｼ)..."
    End
    Menu mnuPathSet
      Caption = "ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘの設定(&F&ﾊ)..."
    End
    Menu mnuPresentHoliday
      Caption = "現行の祝日で表示(&H&ｸ)"
    End
    Menu mnuMarkEntryDays
      Caption = "日記のある日に印(&M&ﾓ)"
    End
    Menu mnuSyncSettings
      Caption = "同期の設定(&Y&ﾝ)..."
    End
    Menu mnuSyncNow
      Caption = "今すぐ同期(&N&ﾐ)"
    End
  End
  Menu mnuHelp
    Caption = "ﾍﾙﾌﾟ(&H)"
    Menu mnuMokuji
      Caption = "目次(&C)"
    End
    Menu mnu1
      Caption = "-"
    End
    Menu mnuVer
      Caption = "バージョン情報(&A&ﾁ)..."
    End
  End
End
