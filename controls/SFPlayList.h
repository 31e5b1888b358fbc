#pragma once
// The play-list user control (ProgID Tirelle.SFPlayList): groups with captions, each with
// named items that carry a URL, one group open at a time, drawn from compiled-in bitmaps
// 101 and 102 into a back buffer, scrolled by its child scroll bar SFVScrollBar1.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "controls/PublicData.h"
#include "controls/SFPlayListModel.h"
#include "controls/SFVScrollBar.h"
#include "platform/base/types.h"
#include "platform/forms/picture.h"
#include "platform/forms/property_bag.h"
#include "platform/forms/runtime.h"
#include "platform/forms/stdfont.h"
#include "platform/forms/user_control.h"
#include "platform/gdi/back_buffer.h"
#include "platform/windows/windows.h"

class SFPlayList : public forms::UserControl {
 public:
  static constexpr forms::OLE_COLOR kDefBackColor = 0x2E2E2E;
  static constexpr forms::OLE_COLOR kDefForeColor = 0x969696;
  static constexpr forms::OLE_COLOR kDefSelColor = 0xB6F8;
  // The scroll bar's fixed width in pixels.
  static constexpr int kBarWidth = 17;

  SFPlayList();
  ~SFPlayList() override;

  // Groups and items. Indexes count from 0; only -1 appends; an index out of range makes a
  // command do nothing and a read give "" or 0.
  void AddNode(std::string_view strText, int dwNodeIndex = -1);
  void RemoveNode(int dwNodeIndex);
  bool IsNodeExist(const std::string& strText) const;
  void ClearNodes();
  void AddItem(int dwNodeIndex, std::string_view strText, std::string_view strURL, int dwIndex = -1);
  void RemoveItem(int dwNodeIndex, int dwIndex);
  void ClearItems(int dwNodeIndex);
  std::string NodeText(int dwNodeIndex) const;
  void NodeText(int dwNodeIndex, const std::string& strText);
  std::string ItemURL(int dwNodeIndex, int dwItemIndex) const;
  void ItemURL(int dwNodeIndex, int dwItemIndex, const std::string& strURL);
  std::string ItemName(int dwNodeIndex, int dwItemIndex) const;
  void ItemName(int dwNodeIndex, int dwItemIndex, const std::string& StrName);
  int NodesCount() const;
  int ItemsCount(int dwNodeIndex) const;
  int SelNodeIndex() const;
  int SelItemIndex() const;
  HWND hwnd() const { return hWnd(); }

  // Many changes as one: while a batch is open the scroll range and the picture are
  // brought up to date once, when the outermost batch closes, to the state that the same
  // calls made one by one leave (scroll position included). Used by the loader and the
  // harvest, which add thousands of rows in one go.
  class Batch {
   public:
    explicit Batch(SFPlayList& list) : list_(list) { ++list_.batchDepth_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() {
      if (--list_.batchDepth_ == 0) list_.FlushBatch();
    }

   private:
    SFPlayList& list_;
  };

  // Appearance, kept in the property bag.
  forms::OLE_COLOR BackColor() const { return backColor_; }
  void BackColor(forms::OLE_COLOR New_BackColor);
  forms::OLE_COLOR ForeColor() const { return foreColor_; }
  void ForeColor(forms::OLE_COLOR New_ForeColor);
  forms::OLE_COLOR SelColor() const { return selColor_; }
  void SelColor(forms::OLE_COLOR New_SelColor);
  // The list's own font object. Assigning nothing (nullopt) is ignored.
  forms::StdFont Font() const { return m_StdFont; }
  void Font(const std::optional<forms::StdFont>& New_Font);
  std::string FontName() const { return m_StdFont.Name; }
  void FontName(const std::string& New_FontName);
  int FontSize() const;
  void FontSize(int New_FontSize);
  bool FontBold() const { return m_StdFont.Bold; }
  void FontBold(bool New_FontBold);
  bool FontItalic() const { return m_StdFont.Italic; }
  void FontItalic(bool New_FontItalic);
  bool FontUnderline() const { return m_StdFont.Underline; }
  void FontUnderline(bool New_FontUnderline);
  bool FontStrikethru() const { return m_StdFont.Strikethrough; }
  void FontStrikethru(bool New_FontStrikethru);

  // Events to the container. MouseDown and MouseUp come only from item rows, Button 1;
  // inside MouseDown the pressed item is already the selection.
  std::function<void(int Button)> MouseDown;
  std::function<void(int Button)> MouseUp;
  std::function<void(int Button, int Shift, float X, float Y)> MouseMove;
  std::function<void()> Click;
  std::function<void()> DblClick;

  // Every message of the control's window, through its subclassing stub; each one is
  // passed on to the previous procedure after the list's own handling.
  LRESULT WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  // Read-only views for the container's tests.
  const PlayListModel& Model() const { return model_; }
  RECT ListRect() const { return m_ListRect; }
  HFONT ListFont() const { return m_Font; }
  int FontBuilds() const { return fontBuilds_; }

  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(forms::PropertyBag& PropBag) override;
  void UserControl_Terminate() override;
  void UserControl_Resize() override;
  void UserControl_Click() override;
  void UserControl_DblClick() override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;

  forms::UserControlHost<SFVScrollBar> SFVScrollBar1{this, "SFVScrollBar1"};

 private:
  void ToggleNode(int index);
  void UpdateScrollRange();
  // Refresh, or a note to refresh when the open batch closes.
  void Repaint();
  void FlushBatch();
  void CreateListFont();
  void m_StdFont_FontChanged(const std::string& PropertyName);
  static COLORREF TranslateColor(forms::OLE_COLOR color);
  void MakeBackBrush();
  std::int64_t ScrollTop() const;

  void OnSize();
  void OnPaint();
  void OnMouseMove(POINT pt);
  void OnLButtonDown(POINT pt);
  void OnLButtonUp(POINT pt);
  void OnMouseWheel(WPARAM wParam);
  void OnMouseLeave();
  // The row under client y, if any.
  bool HitRow(int y, PlayListRow* row) const;

  void PaintGroupRow(int index, int y);
  void PaintItemRow(const PlayListItem& item, int y);
  void PaintBand(int y, int bandTop);
  void UseSkin(const forms::Picture& picture);
  int ListRight() const { return m_ListRect.right; }

  PlayListModel model_;
  RECT m_ListRect{};

  // What the open batch has put off: a repaint, a range update, and what the range
  // updates on the way did to the scroll position (set to 0, or pulled down to a Max).
  int batchDepth_ = 0;
  bool pendingRepaint_ = false;
  bool pendingRange_ = false;
  bool pendingZero_ = false;
  std::optional<LONG> pendingLowestMax_;
  std::optional<LONG> batchClientHeight_;  // read once per batch; a resize drops it

  forms::OLE_COLOR backColor_ = kDefBackColor;
  forms::OLE_COLOR foreColor_ = kDefForeColor;
  forms::OLE_COLOR selColor_ = kDefSelColor;
  forms::StdFont m_StdFont;

  HWND hWnd_ = nullptr;
  HDC m_WindowDC = nullptr;
  platform::BackBuffer m_BackDC;  // with its bitmap and the initial bitmap and font
  HDC m_SkinDC = nullptr;
  HBITMAP skinInitialBitmap_ = nullptr;
  HBITMAP skinSelected_ = nullptr;
  forms::Picture m_Glyphs;
  forms::Picture m_RowSkins;
  HBRUSH m_BackBrush = nullptr;
  HFONT m_Font = nullptr;
  int fontBuilds_ = 0;
  TRACKMOUSEEVENT m_Track{};
  PublicData::SubclassThunk subclass_;
};
