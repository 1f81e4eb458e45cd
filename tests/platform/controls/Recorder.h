// Controls that write down the messages and virtual calls they receive, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/Controls.h"

using TLog = std::vector<std::string>;

inline std::string MsgName(uint32_t Msg) {
  switch (Msg) {
    case WM_SIZE: return "WM_SIZE";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case CM_ENTER: return "CM_ENTER";
    case CM_EXIT: return "CM_EXIT";
    case CM_MOUSEENTER: return "CM_MOUSEENTER";
    case CM_MOUSELEAVE: return "CM_MOUSELEAVE";
    default: return "";
  }
}

// Records the named messages (with the parameters of WM_WINDOWPOSCHANGED) and the input virtuals.
template <typename Base>
class TRecorder : public Base {
 public:
  TRecorder(TComponent* Owner, TLog& Log, const std::string& Tag) : Base(Owner), FLog(Log), FTag(Tag) {}
  void WndProc(TMessage& M) override {
    std::string N = MsgName(M.Msg);
    if (!N.empty() && !(M.Msg == CM_MOUSEENTER || M.Msg == CM_MOUSELEAVE ? M.LParam != 0 : false)) {
      if (M.Msg == WM_WINDOWPOSCHANGED) N += "(" + std::to_string(M.WParam) + "," + std::to_string(M.LParam) + ")";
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
  void MouseDown(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    FLog.push_back(FTag + ":MouseDown" + (S.Contains(ssDouble) ? "+ssDouble" : ""));
    Base::MouseDown(B, S, X, Y);
  }
  void MouseUp(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    FLog.push_back(FTag + ":MouseUp");
    Base::MouseUp(B, S, X, Y);
  }

 protected:
  TLog& FLog;
  std::string FTag;
};

// A windowed recorder that also records keys and keeps the characters that reach its "text".
class TKeyRecorder : public TRecorder<TWinControl> {
 public:
  using TRecorder<TWinControl>::TRecorder;
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    FLog.push_back(FTag + ":KeyDown " + std::to_string(Key));
    TWinControl::KeyDown(Key, Shift);
  }
  void KeyPress(char& Key) override {
    FLog.push_back(FTag + ":KeyPress " + std::to_string(int(uint8_t(Key))));
    // As an editor filters: a refused key reaches neither OnKeyPress nor the text.
    if (Key == DropChar) {
      Key = 0;
      return;
    }
    TWinControl::KeyPress(Key);
  }
  void DefaultHandler(TMessage& M) override {
    if (M.Msg == WM_CHAR) Typed += char(M.WParam);
    TWinControl::DefaultHandler(M);
  }
  std::string Typed;
  char DropChar = 0;
};
