#pragma once
// Tells a graph window that shows the picture of a stored function set
// (opened for requests 3109 or 3110) to redraw after a function changed.
void GraphUpdatePictureTarget();
