// What every headless test and benchmark starts from, without a test framework: a fresh headless
// backend (and so a fresh application), '.' and ',' as the separators, and forms owned by the
// scene. On the way out the forms are freed, the application is reset and the separators are
// put back.
//
//   THeadlessScene S;                       // or a backend of a subclass: S(std::make_unique<T>())
//   TForm* F = S.MakeForm();                // 300 x 200 framed form at (100, 100), not shown yet
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Forms.h"
#include "tests/support/HeadlessScript.h"
#include "tests/support/SeparatorGuard.h"

class THeadlessScene {
 public:
  explicit THeadlessScene(std::unique_ptr<zc::THeadless> Backend = nullptr)
      : H(Backend ? &zc::THeadless::Install(std::move(Backend)) : &zc::THeadless::Install()) {}
  virtual ~THeadlessScene() {
    Forms.clear();
    zc::Application->Reset();
  }
  THeadlessScene(const THeadlessScene&) = delete;
  THeadlessScene& operator=(const THeadlessScene&) = delete;

  // A form of class T without owner, freed with the scene.
  template <typename T = zc::TForm>
  T* AddForm() {
    auto F = std::make_unique<T>(nullptr);
    T* Raw = F.get();
    Forms.push_back(std::move(F));
    return Raw;
  }
  zc::TForm* MakeForm(int32_t Left = 100, int32_t Top = 100, int32_t Width = 300, int32_t Height = 200) {
    zc::TForm* F = AddForm();
    F->SetBounds(Left, Top, Width, Height);
    return F;
  }

  // Saves the composed screen as NAME.png in the working directory (the build tree).
  void SaveScreen(const std::string& Name) const { H->SaveScreenPNG(Name + ".png"); }

 private:
  TSeparatorGuard FSeparators{'.', ','};

 public:
  zc::THeadless* H;
  std::vector<std::unique_ptr<zc::TForm>> Forms;
};
