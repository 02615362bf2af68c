// libtandrel-shell.so loaded as the file manager loads it: through dlopen,
// its types registered in a type module, its menu provider asked for the
// items of file-info objects of our own.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gio/gio.h>
#include <glib-object.h>
// The header declares the module's entry points without C linkage.
extern "C" {
#include <nautilus-extension.h>
}

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/platform_test_support.h"
#include "platform/selected_flag.h"
#include "platform/tandrel_settings.h"

// A type module that does nothing on load and unload: the test loads the
// extension itself.
struct TestTypeModule {
  GTypeModule parent;
};
struct TestTypeModuleClass {
  GTypeModuleClass parent;
};
// G_DEFINE_TYPE generates test_type_module_get_type and wires in the _init and _class_init
// functions below.
G_DEFINE_TYPE(TestTypeModule, test_type_module, G_TYPE_TYPE_MODULE)
static gboolean TestTypeModuleLoad(GTypeModule*) { return TRUE; }
static void TestTypeModuleUnload(GTypeModule*) {}
static void test_type_module_init(TestTypeModule*) {}
// g_type_module_use calls load, so returning TRUE here is what lets the use call in SetUpTestSuite
// succeed without loading any shared object.
static void test_type_module_class_init(TestTypeModuleClass* type) {
  G_TYPE_MODULE_CLASS(type)->load = TestTypeModuleLoad;
  G_TYPE_MODULE_CLASS(type)->unload = TestTypeModuleUnload;
}

// The file manager's view of one file, reduced to its location.
struct TestFileInfo {
  GObject parent;
  // Owned reference taken over from g_file_new_for_path or g_file_new_for_uri in ItemsFor and
  // released in finalize.
  GFile* location;
};
struct TestFileInfoClass {
  GObjectClass parent;
};
static void TestFileInfoInitInterface(NautilusFileInfoInterface* iface);
G_DEFINE_TYPE_WITH_CODE(TestFileInfo, test_file_info, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(NAUTILUS_TYPE_FILE_INFO, TestFileInfoInitInterface))
static void test_file_info_init(TestFileInfo* self) { self->location = nullptr; }
// g_clear_object drops the location and nulls the field before chaining to GObject's finalize.
static void TestFileInfoFinalize(GObject* object) {
  g_clear_object(&reinterpret_cast<TestFileInfo*>(object)->location);
  G_OBJECT_CLASS(test_file_info_parent_class)->finalize(object);
}
static void test_file_info_class_init(TestFileInfoClass* type) { G_OBJECT_CLASS(type)->finalize = TestFileInfoFinalize; }
// Hands the caller a reference of its own, leaving the object's reference for finalize to drop.
static GFile* TestFileInfoLocation(NautilusFileInfo* info) {
  return G_FILE(g_object_ref(reinterpret_cast<TestFileInfo*>(info)->location));
}
static void TestFileInfoInitInterface(NautilusFileInfoInterface* iface) { iface->get_location = TestFileInfoLocation; }

namespace tandrel {
namespace {

// Text properties read back from one menu item; a null property becomes an empty string.
struct Item {
  std::string name, label, tip, icon;
};

class ShellModuleTest : public ::testing::Test {
 protected:
  // Runs once per suite, so the module is loaded and its provider created a single time and shared
  // through the static members.
  static void SetUpTestSuite() {
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than on
    // the first menu request; RTLD_LOCAL keeps the module's symbols out of the global namespace.
    void* module = ::dlopen(TANDREL_SHELL_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    using Initialize = void (*)(GTypeModule*);
    using ListTypes = void (*)(const GType**, int*);
    auto initialize = reinterpret_cast<Initialize>(::dlsym(module, "nautilus_module_initialize"));
    auto listTypes = reinterpret_cast<ListTypes>(::dlsym(module, "nautilus_module_list_types"));
    // All three entry points must be exported before any of them is called.
    ASSERT_TRUE(initialize && listTypes && ::dlsym(module, "nautilus_module_shutdown"));
    // Only the three entry points are visible outside the module.
    EXPECT_EQ(::dlsym(module, "_ZN7tandrel20PrivateRuntimeFolderEv"), nullptr);  // tandrel::PrivateRuntimeFolder()

    // The type module must be in use before initialize registers the module's types into it.
    typeModule_ = G_TYPE_MODULE(g_object_new(test_type_module_get_type(), nullptr));
    ASSERT_TRUE(g_type_module_use(typeModule_));
    initialize(typeModule_);
    const GType* types = nullptr;
    int count = 0;
    listTypes(&types, &count);
    // Exactly one type is expected, and it must implement the menu provider interface before an
    // instance is created from it.
    ASSERT_EQ(count, 1);
    ASSERT_TRUE(g_type_is_a(types[0], NAUTILUS_TYPE_MENU_PROVIDER));
    provider_ = NAUTILUS_MENU_PROVIDER(g_object_new(types[0], nullptr));
  }

  // Each test gets a fresh prefix with the program and its two icon files installed, and a
  // settings file naming that program.
  void SetUp() override {
    ASSERT_NE(provider_, nullptr);
    // The installed layout: PREFIX/bin/tandrel, its pictures in PREFIX/share/tandrel.
    std::filesystem::create_directories(folder_ / "bin");
    std::filesystem::create_directories(folder_ / "share/tandrel");
    // The copied program is the one the tests later expect to find started, reading its arguments
    // back from record_.
    std::filesystem::copy_file(TANDREL_TEST_RECORDER_EXE, program_);
    for (const char* picture : {"stl.data", "str.data"})
      std::filesystem::copy_file(std::string(TANDREL_SOURCE_DIR) + "/data/" + picture,
                                 folder_ / "share/tandrel/" + picture);
    // The settings file lies under the config folder that config_ points XDG_CONFIG_HOME at.
    CSettingsStore store(folder_ / "config/Quenwick/Tandrel.conf");
    ASSERT_TRUE(store.WriteString(kSettingAppPath, program_));
  }

  // The items the provider returns for files given by local path or URI.
  std::vector<Item> ItemsFor(const std::vector<std::string>& files, const char* activate = nullptr) {
    // One file-info object per entry: a leading slash selects a local path, anything else is
    // parsed as a URI.
    GList* infos = nullptr;
    for (const std::string& file : files) {
      auto* info = static_cast<TestFileInfo*>(g_object_new(test_file_info_get_type(), nullptr));
      info->location = file.front() == '/' ? g_file_new_for_path(file.c_str()) : g_file_new_for_uri(file.c_str());
      infos = g_list_append(infos, info);
    }
    GList* menuItems = nautilus_menu_provider_get_file_items(provider_, infos);
    // The list and the test's references to its objects are released as soon as the provider has
    // returned its items.
    g_list_free_full(infos, g_object_unref);

    std::vector<Item> items;
    for (GList* entry = menuItems; entry; entry = entry->next) {
      gchar *name = nullptr, *label = nullptr, *tip = nullptr, *icon = nullptr;
      // g_object_get hands back copies of the string properties, so each is freed after being
      // copied into the Item.
      g_object_get(entry->data, "name", &name, "label", &label, "tip", &tip, "icon", &icon, nullptr);
      items.push_back({name ? name : "", label ? label : "", tip ? tip : "", icon ? icon : ""});
      // Activating the item whose label matches runs its action during the query, as a click on
      // the shown menu would.
      if (activate && items.back().label == activate) nautilus_menu_item_activate(NAUTILUS_MENU_ITEM(entry->data));
      g_free(name);
      g_free(label);
      g_free(tip);
      g_free(icon);
    }
    // An empty result is a null list, so the list is freed only when there is one.
    if (menuItems) nautilus_menu_item_list_free(menuItems);
    return items;
  }

  // Suite-wide module and provider, set once in SetUpTestSuite and never released.
  static inline GTypeModule* typeModule_ = nullptr;
  static inline NautilusMenuProvider* provider_ = nullptr;

  // Members are built in declaration order, so folder_ exists before the environment variables and
  // paths below are derived from it.
  testing::TempFolder folder_;
  // The runtime folder is the temporary folder, the same path the tests hand to CSelectedFlag when
  // checking the remembered file.
  testing::ScopedEnv runtime_{"XDG_RUNTIME_DIR", folder_.Path()};
  testing::ScopedEnv config_{"XDG_CONFIG_HOME", folder_ / "config"};
  std::string program_ = folder_ / "bin/tandrel";
  std::string record_ = folder_ / "record";
  testing::ScopedEnv recordTo_{"TANDREL_RECORD_FILE", record_};
};

TEST_F(ShellModuleTest, PsdFilesGetTheItemsAndSelectRightStartsTheProgram) {
  // A non-PSD file in the selection, even beside a PSD, yields no items.
  EXPECT_TRUE(ItemsFor({"/d/notes.txt", "/d/a.psd"}).empty());
  EXPECT_TRUE(ItemsFor({"sftp://host/d/a.psd"}).empty()) << "no local name, nothing to compare";

  // Quotes, a space and an upper-case extension check that names pass through unaltered and that
  // the extension match ignores case.
  const std::string left = "/d/my 'left'.PSD", right = "/d/right \"one\".psd";
  // With two files selected only the left-selection item is offered, and activating it remembers
  // the first file.
  std::vector<Item> items = ItemsFor({left, "/d/second.psd"}, "Tandrel - Select left file");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "TandrelShell::SelectLeft");
  EXPECT_EQ(items[0].tip, "Tandrel - Select left file");
  EXPECT_EQ(items[0].icon, folder_ / "share/tandrel/stl.data");
  EXPECT_EQ(CSelectedFlag(folder_.Path()).Peek(), left);

  // Once a left file is remembered, a single PSD gets both items, right first; activating the
  // right item starts the program with the left and right paths.
  items = ItemsFor({right}, "Tandrel - Select right file");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].label, "Tandrel - Select right file");
  EXPECT_EQ(items[0].name, "TandrelShell::SelectRight");
  EXPECT_EQ(items[0].icon, folder_ / "share/tandrel/str.data");
  EXPECT_EQ(items[1].label, "Tandrel - Select left file");
  // The program runs as its own process, so the record file is waited for before it is read.
  ASSERT_TRUE(testing::WaitForFile(record_));
  EXPECT_EQ(testing::ReadRecordedArguments(record_), (std::vector<std::string>{left, right}));

  // Starting the program used up the remembered left file, so only the left-selection item
  // remains.
  items = ItemsFor({right});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, "Tandrel - Select left file");
}

TEST_F(ShellModuleTest, SelectLeftTwiceKeepsTheLaterFile) {
  // Held by this process (the module's own copy of the flag code), seen by anyone.
  ItemsFor({"/d/a.psd"}, "Tandrel - Select left file");
  // Each activation replaces the remembered path, and any remembered path makes a third file get
  // both items.
  EXPECT_EQ(CSelectedFlag(folder_.Path()).Peek(), "/d/a.psd");
  ItemsFor({"/d/b.psd"}, "Tandrel - Select left file");
  EXPECT_EQ(CSelectedFlag(folder_.Path()).Peek(), "/d/b.psd");
  EXPECT_EQ(ItemsFor({"/d/c.psd"}).size(), 2u);
}

}  // namespace
}  // namespace tandrel
