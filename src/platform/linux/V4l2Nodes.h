#pragma once
#include <QList>
#include <QString>

// The video capture nodes of a device folder ("/dev" outside tests), read through V4L2.
namespace V4l2Nodes {

struct Node {
    QString path;
    // The stable name under <folder>/v4l/by-id, else the driver's bus location.
    QString id;
    // The driver's name of the card, as people know the camera.
    QString card;
};

// Nodes that open read-write and report video capture in their device capabilities, in
// node-number order. Blocks briefly per node; safe on any thread.
QList<Node> captureNodes(const QString& deviceFolder);

} // namespace V4l2Nodes
