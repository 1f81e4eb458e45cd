// Controls that write down the messages and virtual calls they receive, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/Controls.h"

using TLog = std::vector<std::string>;

inline std::string MsgName(uint32_t Msg) {
  switch (Msg) {
    case zc::WM_SIZE: return "WM_SIZE";
    case zc::WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case zc::WM_SETFOCUS: return "WM_SETFOCUS";
    case zc::WM_KILLFOCUS: return "WM_KILLFOCUS";
    case zc::CM_ENTER: return "CM_ENTER";
    case zc::CM_EXIT: return "CM_EXIT";
    case zc::CM_MOUSEENTER: return "CM_MOUSEENTER";
    case zc::CM_MOUSELEAVE: return "CM_MOUSELEAVE";
    default: return "";
  }
}

// Records the named messages (with the parameters of WM_WINDOWPOSCHANGED) and the input virtuals.
template <typename Base>
class TRecorder : public Base {
 public:
  TRecorder(zc::TComponent* Owner, TLog& Log, const std::string& Tag) : Base(Owner), FLog(Log), FTag(Tag) {}
  void WndProc(zc::TMessage& M) override {
    std::string N = MsgName(M.Msg);
    if (!N.empty() && !(M.Msg == zc::CM_MOUSEENTER || M.Msg == zc::CM_MOUSELEAVE ? M.LParam != 0 : false)) {
      if (M.Msg == zc::WM_WINDOWPOSCHANGED) N += "(" + std::to_string(M.WParam) + "," + std::to_string(M.LParam) + ")";
      FLog.push_back(FTag + ":" + N);
    }
    Base::WndProc(M);
  }
  void Click() override {
    FLog.push_back(FTag + ":Click");
    Base::Click();
  }
  void DblClick() override {
    FLog.push_back(FTag + ":DblClick");
    Base::DblClick();
  }
  void MouseDown(zc::TMouseButton B, zc::TShiftState S, int32_t X, int32_t Y) override {
    FLog.push_back(FTag + ":MouseDown" + (S.Contains(zc::ssDouble) ? "+ssDouble" : ""));
    Base::MouseDown(B, S, X, Y);
  }
  void MouseUp(zc::TMouseButton B, zc::TShiftState S, int32_t X, int32_t Y) override {
    FLog.push_back(FTag + ":MouseUp");
    Base::MouseUp(B, S, X, Y);
  }

 protected:
  TLog& FLog;
  std::string FTag;
};

// A windowed recorder that also records keys and keeps the characters that reach its "text".
class TKeyRecorder : public TRecorder<zc::TWinControl> {
 public:
  using TRecorder<zc::TWinControl>::TRecorder;
  void KeyDown(uint16_t& Key, zc::TShiftState Shift) override {
    FLog.push_back(FTag + ":KeyDown " + std::to_string(Key));
    zc::TWinControl::KeyDown(Key, Shift);
  }
  void KeyPress(char& Key) override {
    FLog.push_back(FTag + ":KeyPress " + std::to_string(int(uint8_t(Key))));
    // As an editor filters: a refused key reaches neither OnKeyPress nor the text.
    if (Key == DropChar) {
      Key = 0;
      return;
    }
    zc::TWinControl::KeyPress(Key);
  }
  void DefaultHandler(zc::TMessage& M) override {
    if (M.Msg == zc::WM_CHAR) Typed += char(M.WParam);
    zc::TWinControl::DefaultHandler(M);
  }
  std::string Typed;
  char DropChar = 0;
};
