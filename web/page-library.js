// The window's title goes into the page's caption line, not into the document's title.
mergeInto(LibraryManager.library, {
  emscripten_set_window_title: function (title) {
    if (Module.setCaption) Module.setCaption(UTF8ToString(title));
  },
});
