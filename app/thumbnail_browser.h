// The thumbnail grid beside the view, which shows the folder list as
// pictures. It is not built yet: the grid stays hidden, so the layout gives
// the view the whole width and stepping opens the files itself. When it
// comes, it reads the folder list and decodes through the window's worker.
#pragma once

namespace pelk::app {

class TThumbnailBrowser {
public:
    bool Visible() const { return visible_; }
    // The toolbar and the grid do not show together.
    void Hide() { visible_ = false; }

private:
    bool visible_ = false;
};

} // namespace pelk::app
