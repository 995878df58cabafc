# Sourced by the benchmark scripts: the program's windows are really shown, under a private
# Xvfb when there is no display (its pid in $xvfb, for the caller to stop), and the link pages'
# web engine, which refuses to run as root with its sandbox on, runs without it.
[[ $(id -u) -eq 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1
xvfb=
if [[ -z "${DISPLAY:-}" && "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
    display=:$((100 + RANDOM % 400))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=$display
    sleep 1
fi
