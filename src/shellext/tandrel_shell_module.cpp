// libtandrel-shell.so: the GNOME file manager's extension. Its menu provider
// offers "Tandrel - Select left file" / "Tandrel - Select right file" on PSD
// files; the decisions are CShellMenu's, this file only adapts them to the
// file manager's extension interface.
#include <dlfcn.h>
#include <gio/gio.h>
#include <glib-object.h>
// The header declares the module's entry points without C linkage.
extern "C" {
#include <nautilus-extension.h>
}

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime_folder.h"
#include "platform/settings_store.h"
#include "platform/shell_menu.h"

#define TANDREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TandrelMenuProvider {
  GObject parent;
};
struct TandrelMenuProviderClass {
  GObjectClass parent;
};

GType providerType = 0;

// The program installed beside this module: TANDREL_SHELL_TO_BIN leads from
// the module's folder to the program's.
std::string ProgramBesideModule() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&ProgramBesideModule), &info) || !info.dli_fname) return {};
  const std::string module = info.dli_fname;
  const size_t slash = module.find_last_of('/');
  if (slash == std::string::npos) return {};
  return module.substr(0, slash + 1) + TANDREL_SHELL_TO_BIN + "/tandrel";
}

// One menu request: the store the menu reads "AppPath" from, and the menu,
// alive until the last of its items is gone.
struct MenuRequest {
  explicit MenuRequest(const std::string& folder)
      : menu({&store, folder, tandrel::FlagHold::kHeld, ProgramBesideModule()}) {}
  tandrel::CSettingsStore store;
  tandrel::CShellMenu menu;
};

struct ItemAction {
  std::shared_ptr<MenuRequest> request;
  unsigned offset;
};

// Tells the user, through the file manager's own notifications, that the
// comparison did not start; the left file stays chosen.
void NotifyFailedStart(const std::string& reason) {
  GApplication* application = g_application_get_default();
  if (application == nullptr) return;
  GNotification* notification = g_notification_new("Tandrel could not be started");
  const std::string body = reason + ". The left file stays chosen.";
  g_notification_set_body(notification, body.c_str());
  g_application_send_notification(application, "tandrel-start-failed", notification);
  g_object_unref(notification);
}

void OnActivate(NautilusMenuItem*, gpointer data) {
  try {
    auto* action = static_cast<ItemAction*>(data);
    tandrel::CShellMenu& menu = action->request->menu;
    if (action->offset != 1) {
      menu.InvokeCommand(action->offset);
      return;
    }
    const tandrel::ProcessStart start = menu.CompareWithLeft(menu.FileName());
    if (!start.started) NotifyFailedStart(start.error);
  } catch (...) {
    // The file manager must not fall with a menu command.
  }
}

void FreeAction(gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); }

// The local path of the first selected file; empty for none or a remote one.
std::string FirstLocalPath(GList* files) {
  if (!files || !NAUTILUS_IS_FILE_INFO(files->data)) return {};
  GFile* location = nautilus_file_info_get_location(NAUTILUS_FILE_INFO(files->data));
  if (!location) return {};
  char* path = g_file_get_path(location);
  g_object_unref(location);
  std::string result = path ? path : "";
  g_free(path);
  return result;
}

GList* GetFileItems(NautilusMenuProvider*, GList* files) {
  try {
    // Every right-click asks: anything but a PSD name costs nothing more.
    const std::string first = FirstLocalPath(files);
    if (!tandrel::CShellMenu::IsPsdName(first)) return nullptr;
    const tandrel::RuntimeFolder folder = tandrel::PrivateRuntimeFolder();
    if (folder.path.empty()) return nullptr;
    auto request = std::make_shared<MenuRequest>(folder.path);
    if (!request->menu.Initialize({first})) return nullptr;

    GList* items = nullptr;
    for (const tandrel::ShellMenuItem& entry : request->menu.QueryContextMenu(0)) {
      const std::string name = entry.commandOffset == 0 ? "TandrelShell::SelectLeft" : "TandrelShell::SelectRight";
      const std::string tip =
          request->menu.GetCommandString(entry.commandOffset, tandrel::CommandStringKind::kHelpText).value_or("");
      NautilusMenuItem* item = nautilus_menu_item_new(name.c_str(), entry.text.c_str(), tip.c_str(),
                                                      entry.picture.empty() ? nullptr : entry.picture.c_str());
      g_signal_connect_data(item, "activate", G_CALLBACK(OnActivate), new ItemAction{request, entry.commandOffset},
                            FreeAction, GConnectFlags(0));
      items = g_list_append(items, item);
    }
    return items;
  } catch (...) {
    return nullptr;
  }
}

void InitMenuProvider(gpointer iface, gpointer) {
  static_cast<NautilusMenuProviderInterface*>(iface)->get_file_items = GetFileItems;
}

}  // namespace

TANDREL_EXPORT void nautilus_module_initialize(GTypeModule* module) {
  static const GTypeInfo info = {
      sizeof(TandrelMenuProviderClass), nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(TandrelMenuProvider),
      0, nullptr, nullptr};
  providerType = g_type_module_register_type(module, G_TYPE_OBJECT, "TandrelMenuProvider", &info, GTypeFlags(0));
  static const GInterfaceInfo menuProvider = {InitMenuProvider, nullptr, nullptr};
  g_type_module_add_interface(module, providerType, NAUTILUS_TYPE_MENU_PROVIDER, &menuProvider);
}

TANDREL_EXPORT void nautilus_module_list_types(const GType** types, int* count) {
  static GType list[1];
  list[0] = providerType;
  *types = list;
  *count = 1;
}

TANDREL_EXPORT void nautilus_module_shutdown() {}
