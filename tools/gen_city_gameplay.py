#!/usr/bin/env python3
"""Writes assets/scenes/CityGameplay.json: the free-drive city's gameplay on the world prefab
(City/World, from tools/gen_city.cpp). Run from the repository, then format the file:
    tools/gen_city_gameplay.py && build/dev/scenefmt assets/scenes/CityGameplay.json
"""
import json, math, os, sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')

def T(pos=None, rot=None, scale=None):
    t = {}
    if pos is not None: t['position'] = pos
    if rot is not None: t['rotation'] = rot
    if scale is not None: t['scale'] = scale
    return t

def obj(name, transform=None, components=None, children=None, active=None, tag=None, layer=None):
    o = {'name': name}
    if active is not None: o['active'] = active
    if tag: o['tag'] = tag
    if layer is not None: o['layer'] = layer
    if transform: o['transform'] = transform
    if components: o['components'] = components
    if children: o['children'] = children
    return o

def C(type_, **fields):
    return {'type': type_, 'fields': fields}

def mesh(shape, color, **extra):
    return C('MeshRenderer', shape=shape, color=color, **extra)

def rect(anchorMin, anchorMax, pivot, pos, size):
    return C('RectTransform', anchorMin=anchorMin, anchorMax=anchorMax, pivot=pivot,
             anchoredPosition=pos, sizeDelta=size)

def full():
    return C('RectTransform', anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])

def text(s, size, color='#FFFFFFFF', bold=False, align=4, clicks=True):
    f = {'text': s, 'fontSize': size, 'alignment': align, 'color': color}
    if not clicks: f['raycastTarget'] = False
    if bold: f['bold'] = True
    return {'type': 'Text', 'fields': f}

def bind(target, component, op, arg=None):
    b = {'target': target, 'component': component, 'op': op}
    if arg is not None: b['arg'] = arg
    return b

def button(name, label, pos, size, color, onClick, anchor=(0.5, 0.5), pivot=(0.5, 0.5), font=30):
    return obj(name, components=[
        rect(list(anchor), list(anchor), list(pivot), pos, size),
        C('Image', color=color, cornerRadius=16),
        C('Button', onClick=onClick, clickSound='sounds/click.wav', normalColor='#FFFFFFFF',
          highlightedColor='#F2F2F2FF', pressedColor='#C8C8C8FF', disabledColor='#8A8A8AFF'),
    ], children=[obj('Label', components=[full(), text(label, font, bold=True)])])

HUB = 'GameplayManager'

# ---- HUD ---------------------------------------------------------------------------------

def popup(name, y, color):
    # Shown by the pick-ups; pops in, holds, fades and hides itself.
    path = 'Hud/' + name
    return obj(name, active=False, components=[
        rect([0.5, 1], [0.5, 1], [0.5, 1], [0, y], [340, 64]),
        C('Image', color=color, cornerRadius=18),
        C('Tween', kind=1, **{'from': [0.6, 0.6, 1]}, to=[1, 1, 1], duration=0.35, ease=8),
        C('Tween', kind=2, **{'from': [1, 0, 0]}, to=[0, 0, 0], delay=1.4, duration=0.4, ease=0,
          onComplete=[bind(path, 'ActiveSwitch', 'SetActive', False)]),
        C('PlayTweensOnEnable'),
        C('ActiveSwitch'),
    ], children=[obj('Text', components=[full(), text('', 34, bold=True)])])

def sign_label(name):
    # The lettering of a camera's sign, held over the sign by SignLabel.
    return obj(name, components=[
        rect([0, 0], [0, 0], [0.5, 0], [0, 0], [176, 70]),
        C('Image', color='#F4F4F0E6', cornerRadius=10, raycastTarget=False),
        C('SignLabel', target='SpeedCameras/%s/Camera/Sign' % name, offset=[0, 0.9, 0], maxDistance=85),
    ], children=[
        obj('Speed', components=[rect([0, 1], [1, 1], [0.5, 1], [0, -2], [0, 38]),
                                 text('', 30, color='#C0201AFF', bold=True, clicks=False)]),
        obj('Reward', components=[rect([0, 0], [1, 0], [0.5, 0], [0, 4], [0, 28]),
                                  text('', 20, color='#1B2D4AFF', bold=True, clicks=False)]),
    ])

def speedcam_panel():
    p = 'Hud/SpeedCamPanel'
    return obj('SpeedCamPanel', active=False, components=[
        rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -96], [460, 150]),
        C('Image', color='#101820E6', cornerRadius=20),
        C('SpeedCamAnim', icon='./Icon', anim='./Anim'),
    ], children=[
        obj('Icon', components=[
            rect([0, 0.5], [0, 0.5], [0, 0.5], [18, 0], [112, 112]),
            C('Image', color='#D8342CFF', cornerRadius=56),
        ], children=[
            obj('Lens', components=[rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 8], [50, 50]),
                                    C('Image', color='#1B1B1FFF', cornerRadius=25)]),
            obj('Caption', components=[rect([0, 0], [1, 0], [0.5, 0], [0, 10], [0, 28]),
                                       text('SPEED CAM', 16, bold=True)]),
        ]),
        obj('Text', components=[rect([0, 0], [1, 1], [0.5, 0.5], [60, 0], [-140, 0]),
                                text('', 46, bold=True)]),
        obj('Anim', active=False, components=[
            full(),
            C('Image', color='#FFFFFF99', cornerRadius=20),
            C('Tween', kind=2, **{'from': [0.8, 0, 0]}, to=[0, 0, 0], duration=0.4, ease=2,
              onComplete=[bind(p + '/Anim', 'ActiveSwitch', 'SetActive', False)]),
            C('PlayTweensOnEnable'),
            C('ActiveSwitch'),
        ]),
    ])

# SETTINGS and the sound switch, along the pause box's foot.
SETTINGS_ROW = {'prefab': 'SettingsButtons', 'fields': {'RectTransform': {
    'anchorMin': [0.5, 0], 'anchorMax': [0.5, 0], 'pivot': [0.5, 0], 'anchoredPosition': [0, 16]}}}

def pause_panel():
    return obj('PausePanel', active=False, components=[full(), C('Image', color='#000000A8')], children=[
        obj('Box', components=[rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [460, 500]),
                               C('Image', color='#1B2D4AF2', cornerRadius=28)], children=[
            obj('Title', components=[rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -28], [400, 70]),
                                     text('PAUSED', 52, bold=True)]),
            button('ResumeBtn', 'RESUME', [0, 50], [320, 76], '#2FA84FFF',
                   [bind(HUB, 'GameplayManager', 'ResumeBtn')]),
            button('RestartBtn', 'RESTART', [0, -40], [320, 76], '#E0A020FF',
                   [bind(HUB, 'GameplayManager', 'RestartBtn')]),
            button('HomeBtn', 'HOME', [0, -130], [320, 76], '#3A7BD5FF',
                   [bind(HUB, 'GameplayManager', 'HomeBtn')]),
            SETTINGS_ROW,
        ]),
    ])

def minimap():
    # Top left under the frame-rate label; a click or tap turns it north-up or back.
    return obj('Minimap', components=[
        rect([0, 1], [0, 1], [0, 1], [16, -52], [210, 210]),
        C('Minimap', missions=['Missions/Roadside', 'Missions/Plaza/Mission', 'Missions/Harbour/Mission']),
        C('Button', onClick=[bind('Hud/Minimap', 'Minimap', 'ToggleNorthUp')], clickSound='sounds/click.wav'),
    ])

def cash_counter():
    # Top right, beside the pause button; rewards rise into it.
    return obj('Cash', components=[
        rect([1, 1], [1, 1], [1, 1], [-112, -22], [236, 60]),
        C('Image', color='#1B2D4AF2', cornerRadius=16, raycastTarget=False),
        C('CashCounter', amountText='./Amount', gainText='./Gain'),
    ], children=[
        obj('Coin', components=[rect([0, 0.5], [0, 0.5], [0, 0.5], [12, 0], [36, 36]),
                                C('Image', color='#F2C230FF', cornerRadius=18, raycastTarget=False)], children=[
            obj('Mark', components=[full(), text('$', 24, color='#7A5A00FF', bold=True, clicks=False)])]),
        obj('Amount', components=[rect([0, 0], [1, 1], [0.5, 0.5], [22, 0], [-64, 0]),
                                  text('0', 32, bold=True, align=5, clicks=False)]),
        obj('Gain', active=False, components=[rect([0, 0], [1, 0], [0.5, 1], [0, -6], [0, 40]),
                                              text('', 30, color='#7CFF8AFF', bold=True, align=5, clicks=False)]),
    ])

CITY_CONTROLS = ('W / Up  throttle      S / Down  brake, reverse\n'
                 'A D / Left Right  steer      Shift  boost      Space  handbrake\n'
                 'Speed cameras and glass pay cash. Click or tap the map to keep north up.')

def goal_hint(mode, controls):
    """The level's goal line and, on the mode's first run, its controls (the Hud/GoalHint prefab)."""
    return {'prefab': 'Hud/GoalHint', 'fields': {'GoalHint': {'mode': mode, 'controlsLines': controls}}}

def hud():
    # The HUD steps aside while the pause panel is up; the pop-ups and the camera panel stay, frozen.
    group = C('HudGroup', members=['Hud/Fps', 'Hud/PauseBtn', 'Hud/SignLabels', 'Hud/Minimap', 'Hud/Cash',
                                   'Hud/GoalHint', 'Dashboard', 'VehicleSettings'],
              panels=['Hud/PausePanel'])
    return obj('Hud', layer=5, components=[C('Canvas', referenceResolution=[1280, 720]), full(), group], children=[
        obj('Fps', components=[rect([0, 1], [0, 1], [0, 1], [16, -12], [220, 36]),
                               text('FPS:', 24, align=0), C('Fps')]),
        button('PauseBtn', 'II', [-16, -16], [84, 84], '#1B2D4ACC',
               [bind(HUB, 'GameplayManager', 'PauseBtn')], anchor=(1, 1), pivot=(1, 1), font=36),
        obj('SignLabels', components=[full()], children=[sign_label(c[0]) for c in SPEED_CAMERAS]),
        minimap(),
        cash_counter(),
        popup('CashPopup', -256, '#2E8B3ED9'),
        popup('DiamondPopup', -328, '#2D6FD0D9'),
        speedcam_panel(),
        # Shown by the world's RoadRespawn near the city's edge and beyond it.
        obj('EdgeWarning', active=False, components=[
            rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -118], [620, 56]),
            C('Image', color='#B3201CE0', cornerRadius=14, raycastTarget=False)], children=[
            obj('Text', components=[full(), text('TURN BACK: the city ends here', 28, bold=True, clicks=False)])]),
        goal_hint('City', CITY_CONTROLS),
        pause_panel(),
    ])

# ---- cars --------------------------------------------------------------------------------

CARS = ['Hatchback', 'Saloon', 'Coupe', 'Pickup', 'Muscle', 'Van']
START = [0, 0.6, -120]

def cars():
    return {'name': 'Cars', 'children': [
        {'prefab': 'Cars/' + c, 'active': False, 'transform': {'position': START},
         'fields': {'VehicleProprties': {'controllerSettings': 'VehicleSettings'}}} for c in CARS]}

# ---- speed cameras -----------------------------------------------------------------------

def speed_camera(name, road, along, target, reward, sign):
    """A post on the pavement beside the road (`road` = ('x', X) runs north-south at x = X,
    ('z', Z) east-west) `along` it, and its volume across the whole road."""
    axis, c = road
    if axis == 'x':
        post, vol, size = [c + 11, 0, along], [c, 2, along], [16, 4, 2]
    else:
        post, vol, size = [along, 0, c + 11], [along, 2, c], [2, 4, 16]
    return obj(name, children=[
        obj('Camera', transform=T(post), components=[
            C('SpeedCamera', maxSpeed=target, reward=reward, cameraCanvas='./Sign',
              maxSpeedText='Hud/SignLabels/%s/Speed' % name, rewardText='Hud/SignLabels/%s/Reward' % name)], children=[
            obj('Pole', transform=T([0, 2.2, 0], scale=[0.22, 4.4, 0.22]),
                components=[mesh('cylinder', '#8C9096FF')]),
            obj('Head', transform=T([0, 3.9, -0.2], scale=[0.55, 0.45, 0.9]),
                components=[mesh('box', '#2A2D33FF')]),
            obj('Sign', transform=T([0, 5.2, 0]), children=[
                obj('Board', transform=T(scale=[2.2, 1.5, 0.08]), components=[mesh('box', '#F4F4F0FF')]),
                obj('Ring', transform=T([0, 0, 0.05], rot=[90, 0, 0], scale=[1.25, 0.03, 1.25]),
                    components=[mesh('cylinder', '#D8342CFF')]),
                obj('Face', transform=T([0, 0, 0.07], rot=[90, 0, 0], scale=[0.95, 0.03, 0.95]),
                    components=[mesh('cylinder', sign, emission='#30303000')]),
            ]),
        ]),
        obj('Volume', transform=T(vol), components=[
            C('BoxCollider', isTrigger=True, size=size),
            C('SpeedCamTrigger', speedCamera='SpeedCameras/%s/Camera' % name),
        ]),
    ])

SPEED_CAMERAS = [
    # name, road, along, target km/h, reward, sign colour (hotter for faster)
    ('StartRoad', ('x', 0), -60, 60, 300, '#FFFFFFFF'),
    ('NorthRoad', ('x', 0), 110, 100, 600, '#FFF3B0FF'),
    ('Boulevard', ('z', 200), 100, 120, 1000, '#FFD27AFF'),
    ('HarbourRoad', ('x', 200), -100, 80, 400, '#FFE9A0FF'),
    ('SouthShore', ('z', -400), -100, 140, 1500, '#FF9C6BFF'),
    ('WestAvenue', ('x', -400), 300, 90, 500, '#FFE0A0FF'),
]

# ---- breakable glass ---------------------------------------------------------------------

GLASS = '#9FD8F0FF'

def glass_object(path, name, pos, size, grid, reward, force, mass=5):
    """A glass block at `pos` (its centre) of `size`, broken into grid = (nx, ny, nz) pieces."""
    nx, ny, nz = grid
    pw, ph, pd = size[0] / nx, size[1] / ny, size[2] / nz
    pieces = []
    for i in range(nx):
        for j in range(ny):
            for k in range(nz):
                local = [round(-size[0] / 2 + pw * (i + 0.5), 3), round(-size[1] / 2 + ph * (j + 0.5), 3),
                         round(-size[2] / 2 + pd * (k + 0.5), 3)]
                shade = ['#A8DDF2FF', '#8FCDE8FF', '#B8E6F6FF'][(i + j + k) % 3]
                pieces.append(obj('P%d%d%d' % (i, j, k), transform=T(local, scale=[pw * 0.96, ph * 0.96, pd * 0.96]),
                                  components=[mesh('box', shade, emission='#10283000'),
                                              C('BoxCollider'),
                                              C('Rigidbody', mass=mass, angularDrag=0.2),
                                              C('DestructibleObjectReset')]))
    me = path + '/' + name
    comps = [
        C('BoxCollider', isTrigger=True, size=[size[0] + 0.4, size[1], size[2] + 0.6]),
        C('AudioSource', clip='sounds/crash.wav', spatial=True, volume=0.9),
        C('GlassObjectTrigger', glassModel='./Model', destructibleParent='./Pieces', particleSound=me,
          _collider=me, scatterParts=['./Pieces/' + p['name'] for p in pieces],
          explosionForce=force, explosionRadius=max(size) * 1.5),
    ]
    model_children = [obj('Glass', transform=T(scale=size), components=[mesh('box', GLASS, emission='#12303A00')]),
                      obj('Frame', transform=T([0, -size[1] / 2 + 0.06, 0], scale=[size[0] + 0.1, 0.12, size[2] + 0.1]),
                          components=[mesh('box', '#D0D4DAFF')])]
    if reward:
        kind, amount = reward
        comps.append(C('CollectablesTrigger', rewardType=kind, amount=amount))
        # What it pays, inside the glass: a gold coin or a blue gem.
        model_children.append(obj('Token', transform=T([0, 0, 0], rot=[90, 0, 0] if kind == 0 else [0, 0, 45],
                                                         scale=[0.8, 0.12, 0.8] if kind == 0 else [0.6, 0.6, 0.6]),
                                  components=[mesh('cylinder' if kind == 0 else 'box',
                                                   '#F2C230FF' if kind == 0 else '#46B4FFFF',
                                                   emission='#40300000' if kind == 0 else '#10305000')]))
    return obj(name, transform=T(pos), components=comps, children=[
        obj('Model', children=model_children),
        obj('Pieces', active=False, children=pieces),
    ])

def mission(name, glass_list, active_zone=None, marker=None):
    """A destruction mission: `glass_list` = [(name, pos, size, grid, reward, force)]. With
    `active_zone` = (centre, size), entering that zone starts (and resets) it."""
    group = 'Missions/' + name
    mpath = group + '/Mission' if active_zone else group
    objs = [glass_object(mpath, *g) for g in glass_list]
    settings = C('DestructionMissionSettings',
                 glassModels=['%s/%s/Model' % (mpath, g[0]) for g in glass_list],
                 _colliders=['%s/%s' % (mpath, g[0]) for g in glass_list],
                 destructibleParents=['%s/%s/Pieces' % (mpath, g[0]) for g in glass_list],
                 shatterParts=['%s/%s/Pieces/%s' % (mpath, o['name'], p['name'])
                               for o in objs for p in o['children'][1]['children']])
    if not active_zone:
        return obj(name, components=[settings], children=objs)
    centre, size = active_zone
    children = []
    children.append(obj('StartZone', transform=T(centre), components=[
        C('BoxCollider', isTrigger=True, size=size),
        C('Optimizer', parent=mpath)]))
    if marker:
        children.append(marker)
    children.append(obj('Mission', components=[settings], children=objs))
    return obj(name, children=children)

def floor_mark(pos, size, color):
    return obj('Marker', transform=T(pos, scale=[size[0], 1, size[1]]),
               components=[mesh('plane', color, emission='#20200800')])

def missions():
    roadside = mission('Roadside', [
        ('Pane1', [0, 1.3, 40], [4.2, 2.6, 0.3], [3, 2, 1], (0, 250), 35),
        ('Pane2', [-4, 1.3, 58], [3.6, 2.6, 0.3], [3, 2, 1], (1, 2), 35),
        ('Pane3', [4, 1.3, 76], [3.6, 2.6, 0.3], [3, 2, 1], None, 35),
    ])
    plaza_c = [300, 0, 300]
    kiosks = []
    rewards = [(0, 300), (0, 500), (1, 3), None, (0, 200), (1, 5), (0, 150), None]
    for n in range(8):
        a = n * math.pi / 4
        kiosks.append(('Kiosk%d' % (n + 1), [round(300 + 36 * math.cos(a), 2), 1.6, round(300 + 36 * math.sin(a), 2)],
                       [2.4, 3.2, 2.4], [2, 2, 2], rewards[n], 60))
    plaza = mission('Plaza', kiosks, active_zone=([300, 6, 300], [176, 12, 176]),
                    marker=floor_mark([300, 0.03, 300], [30, 30], '#E8C04AFF'))
    crates = []
    yard = [((270, -330), (0, 150)), ((282, -330), None), ((294, -330), (1, 2)), ((318, -270), (0, 400)),
            ((330, -270), None), ((342, -270), (0, 250))]
    for n, ((x, z), r) in enumerate(yard):
        crates.append(('Crate%d' % (n + 1), [x, 1.3, z], [6, 2.6, 2.6], [3, 2, 1], r, 70))
    harbour = mission('Harbour', crates, active_zone=([300, 6, -300], [176, 12, 176]),
                      marker=floor_mark([300, 0.03, -300], [24, 24], '#E8C04AFF'))
    return obj('Missions', children=[roadside, plaza, harbour])

# ---- world ----------------------------------------------------------------------------------

def optimizers():
    # One zone per district group, each over its quadrant and a little past the central roads,
    # so the car on a central road sees both sides.
    zones = [('Downtown', [1, 1], 650), ('Houses', [-1, 1], 500), ('Harbour', [1, -1], 600), ('Park', [-1, -1], 500)]
    out = []
    for name, (sx, sz), far in zones:
        out.append(obj(name + 'Zone', transform=T([sx * 250, 30, sz * 250]), components=[
            C('BoxCollider', isTrigger=True, size=[520, 60, 520]),
            C('Optimizer', parent='World/' + name, _followCamera='Main Camera', _cameraFar=far)]))
    return obj('Optimizers', children=out)

def scene():
    objects = [
        obj('Main Camera', tag='MainCamera', transform=T([0, 3, -127]), components=[
            C('Camera', fieldOfView=60, farClipPlane=650), C('FollowCamera', distance=6.5, height=2.4),
            {'type': 'AudioListener', 'fields': {}}]),
        obj('Sun', transform=T(rot=[50, -30, 0]),
            components=[C('Light', intensity=1),
                        # A haze over the far districts, the towers fading into it.
                        C('Sky', zenithColor='#4F86D0FF', horizonColor='#C6D8E8FF',
                          groundColor='#7A7466FF', fog=[160, 640])]),
    ]
    objects.append({'prefab': 'City/World', 'fields': {'RoadRespawn': {
        'warning': 'Hud/EdgeWarning', 'warningText': 'Hud/EdgeWarning/Text'}}})
    objects += [
        # Registered before the hub's Awake enables the chosen car, which puts on its saved look.
        {'prefab': 'CustomizationManagers'},
        cars(),
        obj('Dashboard', components=[C('Dashboard', visible=True)]),
        obj('VehicleSettings', components=[C('VehicleSettings', mobileController=False)]),
        obj(HUB, components=[
            C('GameplayManager', dashboardInputs='Dashboard', Cars=['Cars/' + c for c in CARS],
              CashCollectedObject='Hud/CashPopup', CollectedCashText='Hud/CashPopup/Text',
              DiamondCollectedObject='Hud/DiamondPopup', CollectedDiamondText='Hud/DiamondPopup/Text',
              SpeedCam='Hud/SpeedCamPanel', SpeedCamSpeedText='Hud/SpeedCamPanel/Text',
              _pauseScreen='Hud/PausePanel', sfx_source=HUB, CollectedObjectClip='sounds/coin.wav',
              followCamera='Main Camera'),
            C('AudioSource', volume=0.8),
            C('GameplayAdTimer', minuteCount=2, secondCount=0, milliCount=10),
            C('DrivingActions'),
        ]),
        obj('SpeedCameras', children=[speed_camera(*c) for c in SPEED_CAMERAS]),
        missions(),
    ]
    objects.append(optimizers())
    objects += [hud(), {'prefab': 'LoadingScreen'}]
    return {'comment': 'Free drive: the chosen car at the start on the road x = 0 heading north, speed cameras, '
                       'destruction missions (on the road ahead, in the downtown plaza and the harbour yard), '
                       'the HUD and the pause panel. Written by tools/gen_city_gameplay.py; the world is the City/World prefab.',
            'objects': objects}

json.dump(scene(), open(os.path.join(ROOT, 'assets/scenes/CityGameplay.json'), 'w'), indent=2)
