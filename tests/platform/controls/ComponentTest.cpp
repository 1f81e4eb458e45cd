// Ownership: owners free what they own (last first), early frees leave the owner's list,
// guards see frees, parents free their children.
#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/Controls.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

namespace {

struct TNoted : TComponent {
  TNoted(TComponent* Owner, std::vector<std::string>& Log, std::string N) : TComponent(Owner), FLog(Log), FN(std::move(N)) {}
  ~TNoted() override { FLog.push_back(FN); }
  std::vector<std::string>& FLog;
  std::string FN;
};

}  // namespace

TEST(Component, OwnerFreesOwnedLastFirstAndEarlyFreeLeavesTheList) {
  std::vector<std::string> Log;
  auto Owner = std::make_unique<TComponent>(nullptr);
  new TNoted(Owner.get(), Log, "a");
  auto* B = new TNoted(Owner.get(), Log, "b");
  auto* C = new TNoted(B, Log, "c");  // owned by b
  new TNoted(Owner.get(), Log, "d");
  C->SetName("Cee");
  EXPECT_EQ(B->FindComponent("cee"), C);
  EXPECT_EQ(Owner->ComponentCount(), 3);

  delete B;  // frees c with it and leaves the owner's list
  EXPECT_EQ(Log, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(Owner->ComponentCount(), 2);

  Owner.reset();
  EXPECT_EQ(Log, (std::vector<std::string>{"b", "c", "d", "a"}));
}

TEST(Component, GuardSeesTheFreeAndFreeNotificationIsMutual) {
  struct TWatcher : TComponent {
    using TComponent::TComponent;
    TComponent* Seen = nullptr;
    void Notification(TComponent* C, TOperation Op) override {
      if (Op == opRemove) Seen = C;
    }
  };
  TWatcher W(nullptr);
  auto* X = new TComponent(nullptr);
  TObjectGuard G(X);
  W.FreeNotification(X);
  EXPECT_TRUE(G.Alive());
  delete X;
  EXPECT_FALSE(G.Alive());
  EXPECT_EQ(W.Seen, X);
}

TEST(Component, ParentFreesChildrenOwnedElsewhere) {
  // The panel is the parent but the form owns the label: freeing the panel frees the label and
  // the form's list forgets it (no double free under ASan).
  THeadless::Install();
  auto Form = std::make_unique<TForm>(nullptr);
  auto* Panel = new TCustomControl(Form.get());
  Panel->SetParent(Form.get());
  auto* Label = new TGraphicControl(Form.get());
  Label->SetParent(Panel);
  TObjectGuard G(Label);
  EXPECT_EQ(Form->ComponentCount(), 2);
  delete Panel;
  EXPECT_FALSE(G.Alive());
  EXPECT_EQ(Form->ComponentCount(), 0);
  EXPECT_EQ(Form->ControlCount(), 0);
}

TEST(Component, NameSetsCaptionOnlyWithSetCaptionStyleAndMatchingText) {
  TGraphicControl A(nullptr);
  A.SetName("Label1");
  EXPECT_EQ(A.Caption(), "Label1");
  A.SetCaption("Other");
  A.SetName("Label2");
  EXPECT_EQ(A.Caption(), "Other");
  TGraphicControl B(nullptr);
  B.SetControlStyle(B.ControlStyle() - TControlStyle{csSetCaption});
  B.SetName("Edit1");
  EXPECT_EQ(B.Caption(), "");
}
