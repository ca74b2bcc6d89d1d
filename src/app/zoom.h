// SPDX-License-Identifier: GPL-3.0-or-later
// The document view's size: a percentage of the display font, changed in steps (View,
// Zoom In / Zoom Out / Normal Size, Ctrl+wheel) and kept as `[display] zoom`.
#pragma once

#include <QObject>

#include "lib/ini_file.h"

namespace quillet {

class Zoom : public QObject {
    Q_OBJECT
  public:
    static constexpr int kNormal = 100;
    explicit Zoom(QObject* parent = nullptr) : QObject(parent) {}

    int Percent() const { return percent_; }
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // One step larger or smaller (nothing past the ends), or back to the font's own size.
    void In() { Step(1); }
    void Out() { Step(-1); }
    void Reset() { SetPercent(kNormal); }
    // `steps` steps on, as many wheel notches give; stops at the ends.
    void Step(int steps);
    // The step nearest to `percent`.
    void SetPercent(int percent);
    static int Nearest(int percent);

  signals:
    // Every document view has its new size when this is raised.
    void changed(int percent);

  private:
    int percent_ = kNormal;
};

// The stored zoom, snapped to a step; anything but a number gives the normal size.
int ReadZoom(const IniFile& settings);
void StoreZoom(IniFile& settings, int percent);

}  // namespace quillet
