"""What drift's Python tests share, on their path through CTest (PYTHONPATH):
processes stopped on every path (processes), images to compare (images), an X
server of their own with drift's window in it (x_session), and SAUCE records
(sauce)."""
