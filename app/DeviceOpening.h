#pragma once

#include <QString>

class QWidget;

// A click on a device tile of the selection page: pair a receiver, warn, or open the device pages.
namespace DeviceOpening
{
    // page is the selection page (dialogs are centred over it); tileName is the tile's "btn<N>".
    void TileClicked(QWidget* page, const QString& tileName);
    // A clicked device's thread is still to start (150 ms after the window switched to its pages).
    bool Pending();
    // Leaving the device pages or the program: the pending start is dropped.
    void CancelPending();
} // namespace DeviceOpening
