/*
 * Hosts a test control on forms and checks what the runtime does with it: the order of its
 * lifecycle events, which each handler appends to one shared list, how its properties are saved to
 * and read back from a property bag with defaults left out, how property changes are recorded, and
 * how the host's size and visibility stay in step with the control's own. The last tests have a
 * control's mouse handler destroy its own form or host, and they check that the control lives
 * until the handler returns. SetUp resets the platform and clears the event list before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"

namespace {

// A function-local static shared by every control and test. SetUp empties it, so each test
// compares only the events its own code caused, in the order they happened.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// A control with one property of every kind a bag stores.
class Probe : public forms::UserControl {
 public:
  // Each constant is both a field's starting value and the default passed to ReadProperty and
  // WriteProperty, so a field still at its constant is not written to the bag.
  static constexpr int kValue = 5;
  static constexpr double kRatio = 1.5;
  static constexpr forms::OLE_COLOR kColor = 0x2E2E2E;

  int Value = kValue;
  double Ratio = kRatio;
  bool Flag = false;
  std::string Text = "默认";
  forms::OLE_COLOR Color = kColor;
  forms::StdFont Font;
  forms::Picture Icon;

  // LifecycleOfANewInstance expects "hwnd" here, so the control's window already exists when
  // Initialize runs.
  void UserControl_Initialize() override { Events().push_back(std::string("Initialize ") + (hWnd() ? "hwnd" : "none")); }
  // Runs only for a new instance. A control built from a bag gets ReadProperties instead, as the
  // round-trip test shows.
  void UserControl_InitProperties() override {
    Events().push_back("InitProperties");
    Font = Ambient().Font;
  }
  // Each default must match the one given in WriteProperties. A value equal to the write default
  // is left out of the bag, and the read then falls back to its own default.
  void UserControl_ReadProperties(forms::PropertyBag& PropBag) override {
    Events().push_back("ReadProperties");
    Value = PropBag.ReadProperty("Value", kValue);
    Ratio = PropBag.ReadProperty("Ratio", kRatio);
    Flag = PropBag.ReadProperty("Flag", false);
    Text = PropBag.ReadProperty("Text", "默认");
    Color = PropBag.ReadProperty("Color", kColor);
    Font = PropBag.ReadProperty("Font", Ambient().Font);
    Icon = PropBag.ReadProperty("Icon", forms::Picture());
  }
  void UserControl_WriteProperties(forms::PropertyBag& PropBag) override {
    PropBag.WriteProperty("Value", Value, kValue);
    PropBag.WriteProperty("Ratio", Ratio, kRatio);
    PropBag.WriteProperty("Flag", Flag, false);
    PropBag.WriteProperty("Text", Text, "默认");
    PropBag.WriteProperty("Color", Color, kColor);
    // The container's ambient font is the default, so a font equal to the host form's font is not
    // stored.
    PropBag.WriteProperty("Font", Font, Ambient().Font);
    PropBag.WriteProperty("Icon", Icon, nullptr);
  }
  // With 15 twips to a pixel, the host's 1500 x 750 twips give "Resize 100x50".
  void UserControl_Resize() override {
    Events().push_back("Resize " + std::to_string(static_cast<int>(ScaleWidth())) + "x" +
                       std::to_string(static_cast<int>(ScaleHeight())));
  }
  void UserControl_Terminate() override { Events().push_back("Terminate"); }

  // PropertyChanged is what PropertyChangedIsRecorded counts; setting the field directly would not
  // be noted.
  void SetValue(int v) {
    Value = v;
    PropertyChanged("Value");
  }
};

class HostForm : public forms::Form {
 public:
  HostForm() : Form("HostForm") {
    BorderStyle(0);
    Move(0, 0, 400 * 15, 300 * 15);
    forms::StdFont f;
    f.Name = "微软雅黑";
    f.Size = 12;
    Font(f);
    probe.Move(150, 300, 1500, 750);  // twips: pixels (10, 20) 100 x 50
  }
  forms::UserControlHost<Probe> probe{this, "probe"};
};

class UserControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    platform::UseVirtualClock();
    // Without this, events from an earlier test's form would still be in the list.
    Events().clear();
  }
  void TearDown() override { platform::ResetPlatform(); }
};

TEST_F(UserControlTest, LifecycleOfANewInstance) {
  HostForm& f = forms::Get<HostForm>();
  const std::vector<std::string> want = {"Initialize hwnd", "InitProperties", "Resize 100x50"};
  EXPECT_EQ(Events(), want);
  EXPECT_EQ(GetParent(f.probe.hWnd()), f.hWnd());
  RECT r{};
  GetWindowRect(f.probe.hWnd(), &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(f.probe->Font.Name, "微软雅黑") << "Ambient.Font is the container's font";
  f.probe->Font.Bold = true;
  EXPECT_FALSE(f.Font().Bold) << "Ambient.Font is a copy";
  Events().clear();
  forms::Unload<HostForm>();
  EXPECT_EQ(Events(), std::vector<std::string>{"Terminate"});
}

TEST_F(UserControlTest, DefaultsAreNotStored) {
  HostForm& f = forms::Get<HostForm>();
  // A new instance has every field at its default, so nothing is stored. On failure, the names
  // that were stored are printed.
  forms::PropertyBag bag = f.probe.SaveProperties();
  EXPECT_TRUE(bag.Empty()) << ::testing::PrintToString(bag.Names());
  f.probe->Value = Probe::kValue + 1;
  // A field that returns to its default is left out again, so only Flag is saved.
  f.probe->Value = Probe::kValue;  // back to its default
  f.probe->Flag = true;
  bag = f.probe.SaveProperties();
  EXPECT_EQ(bag.Names(), std::vector<std::string>{"Flag"});
}

TEST_F(UserControlTest, EveryKindRoundTripsThroughTheBag) {
  HostForm& f = forms::Get<HostForm>();
  // A 2 x 2 bitmap gives the picture property a real image to carry through the bag.
  auto surface = std::make_shared<platform::Surface>(2, 2);
  auto icon = platform::Picture::FromBitmap(platform::CreateBitmapFromSurface(surface));
  Probe& p = *f.probe;
  p.Value = -70000;
  p.Ratio = 0.25;
  p.Flag = true;
  p.Text = "宋体 & \"quotes\"";
  // This value has its top bit set, so the round trip covers colors beyond the range of a signed
  // int.
  p.Color = 0x80000005;
  p.Font.Name = "宋体";
  p.Font.Size = 9;
  p.Font.SetBold(true);
  p.Font.Charset = 134;
  p.Icon = icon;
  const forms::PropertyBag bag = f.probe.SaveProperties();
  // The names come back in sorted order, not in the order WriteProperties wrote them.
  EXPECT_EQ(bag.Names(), (std::vector<std::string>{"Color", "Flag", "Font", "Icon", "Ratio", "Text", "Value"}));

  Events().clear();
  // Building a host from a bag runs ReadProperties in place of InitProperties. No Move is made, so
  // no Resize follows.
  forms::UserControlHost<Probe> again(&f, "again", bag);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Initialize hwnd", "ReadProperties"}))
      << "no Resize: the copy has no extent yet";
  EXPECT_EQ(again->Value, -70000);
  EXPECT_DOUBLE_EQ(again->Ratio, 0.25);
  EXPECT_TRUE(again->Flag);
  EXPECT_EQ(again->Text, "宋体 & \"quotes\"");
  EXPECT_EQ(again->Color, 0x80000005u);
  EXPECT_EQ(again->Font, p.Font);
  EXPECT_EQ(again->Font.Weight, 700);
  EXPECT_EQ(again->Icon, icon);
  // Saving the copy gives an equal bag, so reading and then writing loses nothing.
  EXPECT_EQ(again.SaveProperties(), bag);
}

TEST_F(UserControlTest, BagReadsConvertNumbersAndRefuseOtherKinds) {
  forms::PropertyBag bag;
  bag.WriteProperty("n", 7, 0);
  bag.WriteProperty("s", std::string("text"), std::string());
  EXPECT_DOUBLE_EQ(bag.ReadProperty("n", 0.0), 7.0);
  EXPECT_EQ(bag.ReadProperty("n", static_cast<short>(0)), 7);
  // A stored string is not converted to a number, so the caller's default of 3 comes back.
  EXPECT_EQ(bag.ReadProperty("s", 3), 3) << "a string is no number: the default";
  EXPECT_EQ(bag.ReadProperty("missing", "dflt"), "dflt");
  // Writing a value equal to its default removes the name that was stored earlier.
  bag.WriteProperty("n", 0, 0);
  EXPECT_FALSE(bag.Contains("n"));
}

TEST_F(UserControlTest, PropertyChangedIsRecorded) {
  HostForm& f = forms::Get<HostForm>();
  // Turns on a full log that keeps repeats. ChangedProperties keeps each name once, whether or not
  // the log is on.
  f.probe->RecordPropertyChanges();
  f.probe->SetValue(9);
  f.probe->SetValue(9);
  f.probe->PropertyChanged("Font");
  EXPECT_EQ(f.probe->PropertyChanges(), (std::vector<std::string>{"Value", "Value", "Font"}));
  // Unasked, only the names are kept, each once, until the properties are saved.
  EXPECT_EQ(f.probe->ChangedProperties(), (std::vector<std::string>{"Value", "Font"}));
  // A thousand further changes of Value add nothing to the set, so it stays at two names.
  for (int i = 0; i < 1000; ++i) f.probe->SetValue(i);
  EXPECT_EQ(f.probe->ChangedProperties().size(), 2u);
  // Saving the properties clears the set of changed names.
  f.probe.SaveProperties();
  EXPECT_TRUE(f.probe->ChangedProperties().empty());
}

TEST_F(UserControlTest, ExtenderAndOwnSizeStayInStep) {
  HostForm& f = forms::Get<HostForm>();
  Probe& p = *f.probe;
  // The extender is the host object itself, seen as a Control.
  EXPECT_EQ(&p.Extender(), static_cast<forms::Control*>(&f.probe));
  // 255 twips at 15 twips to a pixel give a ScaleWidth of 17.
  p.Width(255);  // twips, from inside the control
  EXPECT_DOUBLE_EQ(f.probe.Width(), 255) << "the extender follows, in the container's twips";
  EXPECT_DOUBLE_EQ(p.ScaleWidth(), 17);
  p.Extender().Visible(false);
  EXPECT_FALSE(IsWindowVisible(p.hWnd()));
  // A Move on the host changes the control's own Width and Height, in twips.
  f.probe.Move(0, 0, 3000, 150);
  EXPECT_DOUBLE_EQ(p.Width(), 3000);
  EXPECT_DOUBLE_EQ(p.Height(), 150);
}

// A control that contains another, sited before its own Initialize.
class Outer : public forms::UserControl {
 public:
  // The member inner is built before Outer's Initialize runs, so its window already exists here.
  void UserControl_Initialize() override {
    Events().push_back(std::string("Outer Initialize, inner ") + (inner.hWnd() ? "sited" : "not sited"));
  }
  void UserControl_Terminate() override { Events().push_back("Outer Terminate"); }
  forms::UserControlHost<Probe> inner{this, "inner"};
};

TEST_F(UserControlTest, ConstituentControlsAreSitedFirstAndTerminatedAfter) {
  class OuterHost : public forms::Form {
   public:
    OuterHost() : Form("OuterHost") {}
    forms::UserControlHost<Outer> outer{this, "outer"};
  };
  OuterHost& f = forms::Get<OuterHost>();
  // The inner Probe is initialized first and Outer after it. Neither has a size, so no Resize is
  // recorded. On unload, Outer terminates before its constituent control.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Initialize hwnd", "InitProperties", "Outer Initialize, inner sited"}));
  EXPECT_EQ(GetParent(f.outer->inner.hWnd()), f.outer.hWnd());
  Events().clear();
  forms::Unload<OuterHost>();
  EXPECT_EQ(Events(), (std::vector<std::string>{"Outer Terminate", "Terminate"}));
}

// A handler that unloads the control's form while the control is in use. It holds no
// reference of its own: the runtime's, taken for the whole message, must keep it alive
// until the handler returns; it goes with the rest of the form afterwards.
class SelfUnloadingControl : public forms::UserControl {
 public:
  void UserControl_MouseDown(int, int, float, float) override {
    // The weak pointer shows afterwards whether anything still held the control while Unload ran.
    std::weak_ptr<UserControl> self = WeakSelf();
    forms::Unload(*ParentForm());
    Events().push_back(self.expired() ? "destroyed in its own handler" : "alive until its handler returns");
    watch = self;
  }
  // Static, so the test can check it after the form and control are gone.
  static inline std::weak_ptr<UserControl> watch;
};

TEST_F(UserControlTest, UnloadingTheFormFromAControlsHandlerIsSafe) {
  class Holder : public forms::Form {
   public:
    Holder() : Form("Holder") {
      BorderStyle(0);
      ScaleMode(forms::vbPixels);
      Move(0, 0, 100 * 15, 100 * 15);
      ctl.Move(0, 0, 50, 50);
    }
    forms::UserControlHost<SelfUnloadingControl> ctl{this, "ctl"};
  };
  forms::Get<Holder>().Show();
  platform::InjectMouseDown(10, 10);
  platform::InjectMouseUp(10, 10);
  EXPECT_FALSE(forms::IsLoaded<Holder>());
  EXPECT_EQ(Events(), std::vector<std::string>{"alive until its handler returns"});
  // The unloaded form's remains, this control among them, are freed only once pending work runs.
  forms::DoEvents();  // the unloaded form's remains go
  EXPECT_TRUE(SelfUnloadingControl::watch.expired()) << "freed once the message is over";
  // Cleared so the weak pointer does not carry over into a later test.
  SelfUnloadingControl::watch.reset();
}

// A host that its own control's handler destroys: the form's code drops a control it
// made at run time while that control handles a click. Nothing but the runtime's counted
// reference, taken for the whole message, keeps the control alive until its handler ends.
class DroppedControl : public forms::UserControl {
 public:
  void UserControl_MouseDown(int, int, float, float) override {
    std::weak_ptr<UserControl> self = WeakSelf();
    // The test sets this to reset the form's optional host, which destroys the host while this
    // handler is still running.
    onMouseDown();
    Events().push_back(self.expired() ? "destroyed in its own handler" : "alive until its handler returns");
    watch = self;
  }
  static inline std::function<void()> onMouseDown;
  static inline std::weak_ptr<UserControl> watch;
};

TEST_F(UserControlTest, DroppingAControlFromItsOwnHandlerWaitsForTheHandler) {
  class Holder : public forms::Form {
   public:
    Holder() : Form("DropHolder") {
      BorderStyle(0);
      ScaleMode(forms::vbPixels);
      Move(0, 0, 100 * 15, 100 * 15);
      // The host is held in an optional so the form's code can drop it at run time. It is built
      // here, inside the form's constructor.
      ctl.emplace(this, "ctl");
      (*ctl).Move(0, 0, 50, 50);
    }
    std::optional<forms::UserControlHost<DroppedControl>> ctl;
  };
  Holder& f = forms::Get<Holder>();
  f.Show();
  DroppedControl::onMouseDown = [&f] { f.ctl.reset(); };
  platform::InjectMouseDown(10, 10);
  platform::InjectMouseUp(10, 10);
  EXPECT_FALSE(f.ctl.has_value());
  EXPECT_EQ(Events(), std::vector<std::string>{"alive until its handler returns"});
  // Unlike the unloaded form, this control is freed without a DoEvents, as soon as the message is
  // over.
  EXPECT_TRUE(DroppedControl::watch.expired()) << "freed when the message is over";
  // The lambda holds a reference to the form, so it is cleared before the form goes away at reset.
  DroppedControl::onMouseDown = nullptr;
  DroppedControl::watch.reset();
}

}  // namespace
