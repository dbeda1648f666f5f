#!/usr/bin/env python3
"""Writes assets/prefabs/SettingsScreen.json (the settings screen) and
assets/prefabs/SettingsButtons.json (the SETTINGS and sound buttons of the menu and the pause
panels). Run from the repository root (or give another root as the argument), then format:
    python3 tools/gen_settings_screen.py && build/dev/scenefmt assets/prefabs/Settings*.json
"""
import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else "."

ACTIONS = ["THROTTLE", "BRAKE / REVERSE", "STEER LEFT", "STEER RIGHT", "BOOST", "HANDBRAKE",
           "CAMERA VIEW", "RESET CAR", "PAUSE"]
PAGES = ["SOUND", "CONTROLS", "KEYS & PAD", "GRAPHICS"]
MIDDLE_LEFT, MIDDLE_CENTER = 3, 4
BLUE, DARK, CELL, RED, GREEN = "#2E8FEAFF", "#0B1322FF", "#334C75FF", "#B8291FFF", "#2FA84FFF"


def rect(x, y, w, h):
    """A rectangle placed from the parent's top-left corner, in reference pixels."""
    return {"type": "RectTransform",
            "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                       "anchoredPosition": [x, -y], "sizeDelta": [w, h]}}


def full(inset=0):
    return {"type": "RectTransform",
            "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-inset, 0]}}


def text(s, size=24, align=MIDDLE_CENTER, bold=False, color="#FFFFFFFF"):
    f = {"text": s, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold:
        f["bold"] = True
    return {"type": "Text", "fields": f}


def label(name, s, x, y, w, h, size=24, align=MIDDLE_LEFT, bold=True, color="#FFFFFFFF"):
    return {"name": name, "components": [rect(x, y, w, h), text(s, size, align, bold, color)]}


def button(name, caption, x, y, w, h, op, arg=None, color=BLUE, size=24, target="^",
           component="SettingsScreen"):
    call = {"target": target, "component": component, "op": op}
    if arg is not None:
        call["arg"] = arg
    return {"name": name,
            "components": [rect(x, y, w, h),
                           {"type": "Image", "fields": {"color": color, "cornerRadius": 12}},
                           {"type": "Button",
                            "fields": {"onClick": [call], "clickSound": "sounds/click.wav"}}],
            "children": [{"name": "Label", "components": [full(8), text(caption, size, bold=True)]}]}


def slider(name, x, y, w):
    return {"name": name,
            "components": [rect(x, y, w, 34),
                           {"type": "Image", "fields": {"color": DARK, "cornerRadius": 17}},
                           {"type": "Button", "fields": {"onClick": []}},
                           {"type": "Slider",
                            "fields": {"minValue": 0, "maxValue": 100, "value": 100,
                                       "fillRect": "./Fill"}}],
            "children": [{"name": "Fill",
                          "components": [full(),
                                         {"type": "Image",
                                          "fields": {"color": BLUE, "cornerRadius": 17,
                                                     "raycastTarget": False}}]}]}


def page(name, children, active=False):
    return {"name": name, "active": active, "components": [full()], "children": children}


def sound_page():
    rows = []
    for i, (key, caption) in enumerate([("Sound", "SOUND VOLUME"),
                                        ("Engine", "ENGINE / SKID VOLUME")]):
        y = 150 + i * 100
        rows += [label(key + "Label", caption, 80, y, 360, 40),
                 slider(key + "Slider", 460, y + 3, 480),
                 label(key + "Value", "100%", 960, y, 140, 40, 28)]
    rows += [label("MuteLabel", "MUTE", 80, 350, 360, 40),
             button("MuteBtn", "SOUND ON", 460, 342, 260, 56, "ToggleMute"),
             label("Hint", "Drag a bar or click on it. The menu and every pause panel show "
                   "whether the game is muted.", 80, 460, 1040, 40, 22, bold=False,
                   color="#B8C7DDFF")]
    return page("Sound", rows, active=True)


def controls_page():
    cols = [("KEY", 330, 200), ("SECOND KEY", 540, 200), ("PAD", 750, 220)]
    rows = [label("ActionHeader", "ACTION", 60, 100, 260, 36, 22, color="#B8C7DDFF")]
    rows += [label(c + "Header", c, x, 100, w, 36, 22, MIDDLE_CENTER, color="#B8C7DDFF")
             for c, x, w in cols]
    for i, action in enumerate(ACTIONS):
        y = 140 + i * 44
        rows.append(label("Action%d" % i, action, 60, y, 260, 38, 22))
        for slot, (c, x, w) in enumerate(cols):
            rows.append(button("Bind%d_%d" % (i, slot), "-", x, y, w, 38, "Rebind",
                               i * 3 + slot, CELL, 20))
    rows += [button("ClearBtn", "CLEAR", 990, 140, 180, 50, "ClearBinding", color="#5B6B86FF"),
             button("DefaultsBtn", "DEFAULTS", 990, 200, 180, 50, "RestoreDefaults",
                    color="#E0A020FF"),
             label("SteeringLabel", "STEERING", 990, 276, 180, 32, 22, MIDDLE_CENTER),
             button("SteeringDown", "-", 990, 312, 50, 48, "SteeringDown", size=30),
             label("SteeringValue", "100%", 1040, 312, 80, 48, 24, MIDDLE_CENTER),
             button("SteeringUp", "+", 1120, 312, 50, 48, "SteeringUp", size=30),
             label("AutoLabel", "AUTO THROTTLE", 990, 384, 180, 32, 20, MIDDLE_CENTER),
             button("AutoBtn", "OFF", 990, 420, 180, 50, "ToggleAutoThrottle"),
             label("Message", "", 60, 536, 1110, 40, 24, bold=False, color="#FFD34DFF")]
    return page("Controls", rows)


def picture_page():
    return page("Picture", [
        {"name": "Picture", "components": [rect(40, 100, 1120, 440), {"type": "ControlsPicture"}]},
        label("Caption", "Coloured keys and pad controls do the action of their colour; change "
              "them on CONTROLS.", 40, 552, 1120, 36, 22, bold=False, color="#B8C7DDFF")])


def graphics_page():
    rows = [label("QualityLabel", "QUALITY", 80, 150, 360, 40)]
    for i, q in enumerate(["AUTO", "LOW", "HIGH"]):
        rows.append(button("Quality%d" % i, q, 460 + i * 180, 142, 170, 56, "SetQuality", i))
    rows += [label("QualityHint", "AUTO lets the game choose; HIGH may add effects that slow "
                   "an older machine.", 80, 206, 1040, 36, 22, bold=False, color="#B8C7DDFF"),
             label("FpsLabel", "FPS LABEL", 80, 290, 360, 40),
             button("FpsBtn", "ON", 460, 282, 170, 56, "ToggleFps"),
             label("FullscreenLabel", "FULLSCREEN", 80, 390, 360, 40),
             button("FullscreenBtn", "OFF", 460, 382, 170, 56, "ToggleFullscreen"),
             label("FullscreenHint", "F11 switches it too.", 650, 390, 400, 40, 22, bold=False,
                   color="#B8C7DDFF")]
    return page("Graphics", rows)


def settings_screen():
    header = [label("Title", "SETTINGS", 36, 24, 250, 56, 40)]
    header += [button("Tab%d" % i, p, 300 + i * 178, 26, 170, 52, "ShowPage", i, "#29406AFF")
               for i, p in enumerate(PAGES)]
    header.append(button("CloseBtn", "CLOSE", 1118 - 0, 26, 150, 52, "Close", color=RED))
    # The close button sits at the box's right edge: 1200 wide, 30 in.
    header[-1]["components"][0]["fields"]["anchoredPosition"] = [1200 - 30 - 150, -26]
    pages = [sound_page(), controls_page(), picture_page(), graphics_page()]
    # The box leaves the top 88 reference pixels clear: the scenes show their banners there.
    box = {"name": "Box",
           "components": [{"type": "RectTransform",
                           "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                      "pivot": [0.5, 0.5], "anchoredPosition": [0, -42],
                                      "sizeDelta": [1200, 612]}},
                          {"type": "Image", "fields": {"color": "#14223AF7", "cornerRadius": 24}}],
           "children": header + pages}
    panel = {"name": "Panel", "active": False,
             "components": [full(), {"type": "Image", "fields": {"color": "#000000B0"}}],
             "children": [box]}
    b = "^/Panel/Box/"
    fields = {
        "panel": "^/Panel",
        "pages": [b + n for n in ["Sound", "Controls", "Picture", "Graphics"]],
        "tabs": [b + "Tab%d" % i for i in range(len(PAGES))],
        "soundSlider": b + "Sound/SoundSlider",
        "engineSlider": b + "Sound/EngineSlider",
        "soundValue": b + "Sound/SoundValue",
        "engineValue": b + "Sound/EngineValue",
        "muteText": b + "Sound/MuteBtn/Label",
        "bindingTexts": [b + "Controls/Bind%d_%d/Label" % (i, s)
                         for i in range(len(ACTIONS)) for s in range(3)],
        "bindingImages": [b + "Controls/Bind%d_%d" % (i, s)
                          for i in range(len(ACTIONS)) for s in range(3)],
        "message": b + "Controls/Message",
        "steeringValue": b + "Controls/SteeringValue",
        "autoThrottleText": b + "Controls/AutoBtn/Label",
        "qualityImages": [b + "Graphics/Quality%d" % i for i in range(3)],
        "fpsText": b + "Graphics/FpsBtn/Label",
        "fullscreenText": b + "Graphics/FullscreenBtn/Label",
    }
    # Drawn over the scenes' own canvases (their HUD and panels), under notices and ads.
    return {"name": "SettingsScreen",
            "components": [{"type": "Canvas",
                            "fields": {"referenceResolution": [1280, 720],
                                       "matchWidthOrHeight": 0.5, "sortingOrder": 50}},
                           full(),
                           {"type": "SettingsScreen", "fields": fields},
                           {"type": "GameSettings"},
                           {"type": "DontDestroy"}],
            "children": [panel]}


def settings_buttons():
    """A row of two: SETTINGS and the sound switch showing the mute state (300 x 48)."""
    comp = "SettingsButtons"
    return {"name": "SettingsButtons",
            "components": [rect(0, 0, 300, 48),
                           {"type": comp, "fields": {"muteLabel": "./Sound/Label",
                                                     "muteImage": "./Sound"}}],
            "children": [button("Settings", "SETTINGS", 0, 0, 176, 48, "OpenSettings",
                                color="#4A5D80FF", size=22, component=comp),
                         button("Sound", "SOUND", 186, 0, 114, 48, "ToggleMute", size=20,
                                component=comp)]}


if __name__ == "__main__":
    for name, obj in [("SettingsScreen", settings_screen()),
                      ("SettingsButtons", settings_buttons())]:
        obj = {"comment": "Written by tools/gen_settings_screen.py (then scenefmt); edit the "
                          "generator, not this file.", **obj}
        with open(os.path.join(ROOT, "assets/prefabs/%s.json" % name), "w") as f:
            json.dump(obj, f, indent=2)
            f.write("\n")
