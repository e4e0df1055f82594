/*
 * Finds the programs for a file's type through GIO and starts one on a file. Handlers gathers the
 * candidates without repeats, in order of preference; EditorForType picks from that list, and the
 * two OpenWith functions launch by the id found there. Every call into GIO goes through one table
 * of function pointers, filled on first use. When the library or one of its functions is absent,
 * the list is empty and OpenWithDefault turns to Qt's opener.
 */
#include "app/desktop_handlers.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QUrl>
#include <dlfcn.h>
// GIO names a field "signals", which the toolkit takes as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace pelk::app {

namespace {

// GIO is loaded the first time a handler is looked for: linked, its seven
// libraries would cost every start of the window about 2 ms, for commands
// few runs use.
struct TGio {
    decltype(&g_app_info_get_default_for_type) DefaultForType = nullptr;
    decltype(&g_app_info_get_recommended_for_type) RecommendedForType = nullptr;
    decltype(&g_app_info_get_fallback_for_type) FallbackForType = nullptr;
    decltype(&g_app_info_get_id) Id = nullptr;
    decltype(&g_app_info_should_show) ShouldShow = nullptr;
    decltype(&g_app_info_launch_uris) LaunchUris = nullptr;
    decltype(&g_desktop_app_info_new) DesktopAppInfo = nullptr;
    decltype(&g_desktop_app_info_get_categories) Categories = nullptr;
    decltype(&g_object_unref) Unref = nullptr;
    decltype(&g_list_free) ListFree = nullptr;

    // LoadGio hands out either all the pointers or none, so the last one it resolves answers for
    // the whole table.
    bool Loaded() const { return ListFree; }
};

// F is deduced from the field, whose type comes from GIO's own declaration, so the cast matches
// the real signature. A name the library lacks gives null, which LoadGio checks for afterwards.
template <typename F>
void Resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(::dlsym(library, name));
}

TGio LoadGio()
{
    TGio gio;
    // The handle is never closed, because the resolved pointers are used for the rest of the run.
    // RTLD_NOW makes an unresolved symbol fail here instead of in a later call.
    void* library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return gio;
    Resolve(library, "g_app_info_get_default_for_type", gio.DefaultForType);
    Resolve(library, "g_app_info_get_recommended_for_type", gio.RecommendedForType);
    Resolve(library, "g_app_info_get_fallback_for_type", gio.FallbackForType);
    Resolve(library, "g_app_info_get_id", gio.Id);
    Resolve(library, "g_app_info_should_show", gio.ShouldShow);
    Resolve(library, "g_app_info_launch_uris", gio.LaunchUris);
    Resolve(library, "g_desktop_app_info_new", gio.DesktopAppInfo);
    Resolve(library, "g_desktop_app_info_get_categories", gio.Categories);
    Resolve(library, "g_object_unref", gio.Unref);
    Resolve(library, "g_list_free", gio.ListFree);
    // All or nothing: a GIO without one of them is not used at all.
    if (!gio.DefaultForType || !gio.RecommendedForType || !gio.FallbackForType || !gio.Id || !gio.ShouldShow ||
        !gio.LaunchUris || !gio.DesktopAppInfo || !gio.Categories || !gio.Unref || !gio.ListFree)
        return {};
    return gio;
}

const TGio& Gio()
{
    // Initialised once, even with several threads calling. A failed load is kept as well, and not
    // tried again.
    static const TGio gio = LoadGio();
    return gio;
}

struct THandler {
    TDesktopHandler Entry;
    bool Shown;
};

std::vector<THandler> Handlers(const QString& mimeType)
{
    const TGio& gio = Gio();
    std::vector<THandler> handlers;
    if (!gio.Loaded())
        return handlers;
    const QByteArray type = mimeType.toUtf8();
    // The first mention of an id fixes its place: the default program usually comes again among
    // the recommended ones and is then skipped.
    const auto add = [&](GAppInfo* info) {
        const QString id = QString::fromUtf8(gio.Id(info));
        for (const THandler& h : handlers)
            if (h.Entry.Id == id)
                return;
        // Every handler GIO gives here comes from a desktop entry.
        const char* categories = gio.Categories(reinterpret_cast<GDesktopAppInfo*>(info));
        // "Graphics;Viewer;" becomes the two entries Graphics and Viewer; the empty part after the
        // last semicolon is skipped.
        handlers.push_back({{id, QString::fromUtf8(categories ? categories : "").split(';', Qt::SkipEmptyParts)},
                            bool(gio.ShouldShow(info))});
    };
    if (GAppInfo* preferred = gio.DefaultForType(type.constData(), FALSE)) {
        add(preferred);
        // GIO gives the caller a reference of its own; add has copied the strings by now, so it
        // can go.
        gio.Unref(preferred);
    }
    // Both lists belong to the caller, elements and nodes alike, so each element is released
    // before its list is freed. An empty list is a null pointer, which g_list_free accepts.
    for (GList* list : {gio.RecommendedForType(type.constData()), gio.FallbackForType(type.constData())}) {
        for (GList* l = list; l; l = l->next) {
            add(static_cast<GAppInfo*>(l->data));
            gio.Unref(l->data);
        }
        gio.ListFree(list);
    }
    return handlers;
}

QString TypeOf(const QString& file) { return QMimeDatabase().mimeTypeForFile(file).name(); }

} // namespace

std::vector<TDesktopHandler> HandlersForType(const QString& mimeType)
{
    std::vector<TDesktopHandler> entries;
    for (const THandler& h : Handlers(mimeType))
        entries.push_back(h.Entry);
    return entries;
}

std::optional<TDesktopHandler> EditorForType(const QString& mimeType)
{
    const std::vector<THandler> handlers = Handlers(mimeType);
    std::optional<TDesktopHandler> other;
    // Starts at 1 because entry 0 is the one OpenWithDefault launches. With a default, a shown
    // viewer and a shown paint program, the viewer is only remembered and the paint program
    // returned.
    for (size_t i = 1; i < handlers.size(); ++i) {
        if (!handlers[i].Shown)
            continue;
        if (!handlers[i].Entry.Categories.contains(QLatin1String("Viewer")))
            return handlers[i].Entry;
        if (!other)
            other = handlers[i].Entry;
    }
    return other;
}

bool LaunchHandler(const QString& id, const QString& file)
{
    const TGio& gio = Gio();
    if (!gio.Loaded())
        return false;
    GDesktopAppInfo* info = gio.DesktopAppInfo(id.toUtf8().constData());
    if (!info)
        return false;
    QByteArray uri = QUrl::fromLocalFile(file).toEncoded();
    // A one-node list on the stack, pointing into uri's bytes; both must live until the launch
    // call returns.
    GList uris{uri.data(), nullptr, nullptr};
    const bool started = gio.LaunchUris(reinterpret_cast<GAppInfo*>(info), &uris, nullptr, nullptr);
    gio.Unref(info);
    return started;
}

void OpenWithDefault(const QString& file)
{
    const std::vector<THandler> handlers = Handlers(TypeOf(file));
    // Without GIO, or a handler it knows, the desktop's opener may know one.
    if (handlers.empty() || !LaunchHandler(handlers.front().Entry.Id, file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void OpenWithEditor(const QString& file)
{
    if (const auto editor = EditorForType(TypeOf(file)))
        LaunchHandler(editor->Id, file);
    else
        OpenWithDefault(file);
}

} // namespace pelk::app
