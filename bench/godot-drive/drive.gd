# The driving scene of our level 1 as a Godot 3 game would build it, for the window benchmark:
# the road of straights and bends (pieces every 2.5 m with edge lines and a dashed centre line),
# the grass plain with its grid, the walls at the world's edge, the three arrival gates and the
# finish, the car (body, glass, four wheels that steer and roll, a blob shadow), a chase camera,
# sky, fog, one directional light, and the HUD: the time label, the pause and reset buttons, the
# distance label over the finish, the arrival toasts and the banner strip. Sizes and the route
# are those of content/DrivingWorld.cpp; the static geometry is one mesh built once, as our
# window batches it. Our coordinates (x right, y up, z forward) map to Godot's by z -> -z.
#
# Arguments after "--":
#   frames=N   frames to draw, then print "godot_frames=N" and quit (default 600)
#   font=FILE  the CJK font of the HUD (default WenQuanYi Micro Hei)
#   shot=FILE  save the last frame as PNG before quitting
extends Spatial

const DEGREES = PI / 180.0
const SAMPLE = 5.0            # metres between centre-line points
const PIECE_LENGTH = 2.5      # metres between the joints of the road's pieces
const ROAD_HALF_WIDTH = 5.0
const ROAD_SEAM = 0.05
const RUN_OFF = 50.0
const FINISH_DISTANCE = 500.0
const VERGE = 40.0
const WALL_HALF_HEIGHT = 1.5
const WALL_HALF_THICKNESS = 1.0
# Straights (length) and bends (radius, turn in degrees; positive bends right), from the origin
# heading +z.
const ROAD = [[80, 0, 0], [0, 40, 90], [60, 0, 0], [0, 30, -90], [50, 0, 0],
		[0, 35, -90], [40, 0, 0], [0, 30, 90], [55 + RUN_OFF, 0, 0]]
const ARRIVALS = [[110.0, "加油！你已经上路了！", "top"], [250.0, "太棒了，车技一流！", "top_left"],
		[400.0, "坚持住，终点就在前方！", "top_right"]]

const HORIZON = Color(0.78, 0.87, 0.96)
const ZENITH = Color(0.33, 0.56, 0.86)
const GROUND = Color(0.4, 0.6, 0.32)
const GRID = Color(0.36, 0.55, 0.29)
const ROAD_COLOR = Color(0.34, 0.35, 0.38)
const BARRIER = Color(0.9, 0.3, 0.25)
const CAR_BODY = Color(0.86, 0.16, 0.12)
const CAR_GLASS = Color(0.2, 0.26, 0.36)
const WHEEL = Color(0.08, 0.08, 0.09)
const ARCH = Color(0.3, 0.7, 0.95)
const ARCH_BANNER = Color(1.0, 0.72, 0.15)
const MARKING = Color(0.95, 0.95, 0.92)
const FINISH_DARK = Color(0.1, 0.1, 0.1)
const FINISH_LIGHT = Color(0.97, 0.97, 0.97)
const FINISH_POST = Color(0.85, 0.15, 0.15)
const BAR = Color(0.06, 0.08, 0.14)
const RESET = Color(0.15, 0.15, 0.15, 0.8)
const PAPER = Color(0.97, 0.97, 0.95)
const INK = Color(0.12, 0.12, 0.14)
const FINISH_TEXT = Color(1, 0.85, 0.2)

const GROUND_Y = -0.05
const GROUND_REACH = 1500.0
const GRID_STEP = 10.0
const GRID_LINES = 40
const CAR_SPEED = 14.0        # m/s along the centre line: the autopilot's pace between straights and bends
const CAR_HEIGHT = 0.58       # the car's origin over the road when its wheels stand on it
const CHASSIS_HALF = Vector3(0.9, 0.35, 2.0)
const CHASSIS_LIFT = 0.45
const WHEEL_RADIUS = 0.4
const WHEEL_WIDTH = 0.3
const CHASE_DISTANCE = 8.0
const CHASE_HEIGHT = 3.5
const CHASE_LOOK_HEIGHT = 1.0
const CHASE_RATE = 4.0
const REFERENCE = Vector2(1280, 720)
const BANNER_ROOM_UNITS = 80.0
const TOAST_SECONDS = 2.0

var frames = 600
var font_file = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
var shot = ""
var drawn = 0
var route = []          # the centre line every 5 m, our coordinates
var route_at = []       # distance along the route of each point
var travelled = 0.0
var camera_yaw = 0.0
var camera
var car
var front_wheels = []
var wheels = []
var ground
var grid
var time_label
var finish_label
var finish_point
var toasts = []
var hud_scale = 1.0
var fonts = {}


func _ready():
	for arg in OS.get_cmdline_args():
		if arg.begins_with("frames="):
			frames = int(arg.substr(7, arg.length()))
		elif arg.begins_with("font="):
			font_file = arg.substr(5, arg.length())
		elif arg.begins_with("shot="):
			shot = arg.substr(5, arg.length())
	route = sample_route(SAMPLE)
	var along = 0.0
	route_at.append(0.0)
	for i in range(1, route.size()):
		along += route[i].distance_to(route[i - 1])
		route_at.append(along)
	travelled = 5.0  # the car starts 5 m down the road
	build_environment()
	build_static_world()
	build_car()
	camera = Camera.new()
	camera.fov = 60
	camera.near = 0.3
	camera.far = 2000
	add_child(camera)
	camera.current = true
	camera_yaw = heading_at(travelled)
	build_hud()
	print("godot_video_driver=%s" % ("GLES3" if OS.get_current_video_driver() == OS.VIDEO_DRIVER_GLES3 else "GLES2"))
	print("godot_adapter=%s" % VisualServer.get_video_adapter_name())


func _process(delta):
	travelled += CAR_SPEED * delta
	if travelled > route_at[route_at.size() - 1]:
		travelled = 5.0  # past the run-off: the level again
	place_car(delta)
	follow(delta)
	update_hud(delta)
	drawn += 1
	if drawn >= frames:
		if shot != "":
			var image = get_viewport().get_texture().get_data()
			image.flip_y()
			image.save_png(shot)
		print("godot_frames=%d" % drawn)
		get_tree().quit()


# Our coordinates to Godot's.
func g(p):
	return Vector3(p.x, p.y, -p.z)


func sample_route(sample):
	var points = [Vector3.ZERO]
	var x = 0.0
	var z = 0.0
	var yaw = 0.0
	for p in ROAD:
		var length = p[1] * abs(p[2]) * DEGREES if p[1] > 0 else float(p[0])
		var steps = max(1, int(round(length / sample)))
		var step = length / steps
		var turn = p[2] * DEGREES / steps if p[1] > 0 else 0.0
		for _i in range(steps):
			var heading = yaw + turn / 2
			var chord = 2 * p[1] * sin(abs(turn) / 2) if p[1] > 0 else step
			x += chord * sin(heading)
			z += chord * cos(heading)
			yaw += turn
			points.append(Vector3(x, 0, z))
	return points


# The point this far along the route (our coordinates) and the road's heading there.
func along_route(distance):
	for i in range(route.size() - 1):
		var a = route[i]
		var b = route[i + 1]
		var length = a.distance_to(b)
		if distance <= length or i + 2 == route.size():
			var t = min(distance / length, 1.0) if length > 0 else 0.0
			return [a + (b - a) * t, atan2(b.x - a.x, b.z - a.z)]
		distance -= length
	return [Vector3.ZERO, 0.0]


func heading_at(distance):
	return along_route(distance)[1]


# A transform of our pose: a point and a yaw (a positive yaw turns +z toward +x).
func pose(at, yaw):
	return Transform(Basis(Vector3.UP, -yaw), g(at))


func build_environment():
	var sky = ProceduralSky.new()
	sky.sky_top_color = ZENITH
	sky.sky_horizon_color = HORIZON
	sky.ground_horizon_color = HORIZON
	sky.ground_bottom_color = GROUND
	sky.sun_energy = 0
	sky.texture_size = ProceduralSky.TEXTURE_SIZE_256
	sky.radiance_size = Sky.RADIANCE_SIZE_32
	var env = Environment.new()
	env.background_mode = Environment.BG_SKY
	env.background_sky = sky
	env.ambient_light_color = Color(1, 1, 1)
	env.ambient_light_energy = 0.5
	env.ambient_light_sky_contribution = 0
	env.fog_enabled = true
	env.fog_color = HORIZON
	env.fog_sun_amount = 0
	env.fog_depth_enabled = true
	env.fog_depth_begin = 150
	env.fog_depth_end = 900
	env.fog_depth_curve = 1
	env.fog_height_enabled = false
	var world_env = WorldEnvironment.new()
	world_env.environment = env
	add_child(world_env)
	var light = DirectionalLight.new()
	light.light_energy = 0.6
	light.shadow_enabled = false
	add_child(light)
	light.look_at_from_position(Vector3.ZERO, -g(Vector3(0.35, 0.85, -0.4)), Vector3.UP)


func material(unshaded, transparent = false):
	var m = SpatialMaterial.new()
	m.vertex_color_use_as_albedo = true
	m.vertex_color_is_srgb = true
	m.roughness = 1
	m.metallic_specular = 0
	m.flags_unshaded = unshaded
	if transparent:
		m.flags_transparent = true
	return m


# Six faces of a box into a triangle list, wound as Godot's front faces (clockwise seen from
# outside). `xf` places the box, `center` and `half` are in its local frame (Godot's axes).
func add_box(st, xf, center, half, color):
	var axes = [Vector3.RIGHT, Vector3.LEFT, Vector3.UP, Vector3.DOWN, Vector3.BACK, Vector3.FORWARD]
	for n in axes:
		var u = Vector3.UP if n.x != 0 else Vector3.RIGHT
		var v = Vector3.UP if n.z != 0 else Vector3.BACK
		add_face(st, xf, center, half, n, u, v, color)


func add_face(st, xf, center, half, n, u, v, color):
	var corners = []
	for s in [[-1, -1], [1, -1], [1, 1], [-1, 1]]:
		corners.append(xf.xform(center + (n + u * s[0] + v * s[1]) * half))
	var normal = xf.basis.xform(n).normalized()
	if (corners[1] - corners[0]).cross(corners[2] - corners[0]).dot(normal) > 0:
		corners.invert()
	for i in [0, 1, 2, 0, 2, 3]:
		st.add_color(color)
		st.add_normal(normal)
		st.add_vertex(corners[i])


# A flat quad facing up (road markings): a box's top face without the box.
func add_top(st, xf, center, half_x, half_z, color):
	add_face(st, xf, center - Vector3(0, 1, 0), Vector3(half_x, 1, half_z), Vector3.UP, Vector3.RIGHT, Vector3.BACK, color)


func build_static_world():
	var lit = SurfaceTool.new()
	var bright = SurfaceTool.new()
	lit.begin(Mesh.PRIMITIVE_TRIANGLES)
	bright.begin(Mesh.PRIMITIVE_TRIANGLES)
	build_road(lit)
	build_walls(lit)
	for a in ARRIVALS:
		var at = along_route(a[0])
		build_arch(lit, bright, pose(at[0] + Vector3(0, 1.5, 0), at[1]), Vector3(ROAD_HALF_WIDTH + 3, 2.5, 1.5))
	var finish = along_route(FINISH_DISTANCE)
	finish_point = g(finish[0] + Vector3(0, 1.5, 0))
	build_finish(lit, bright, pose(finish[0] + Vector3(0, 1.5, 0), finish[1]), Vector3(ROAD_HALF_WIDTH + 3, 3, 2))
	var mesh = lit.commit()
	mesh.surface_set_material(0, material(false))
	bright.commit(mesh)
	mesh.surface_set_material(1, material(true))
	var world = MeshInstance.new()
	world.mesh = mesh
	add_child(world)

	var plane = PlaneMesh.new()
	plane.size = Vector2(2 * GROUND_REACH, 2 * GROUND_REACH)
	var grass = SpatialMaterial.new()
	grass.albedo_color = GROUND
	grass.roughness = 1
	grass.metallic_specular = 0
	plane.material = grass
	ground = MeshInstance.new()
	ground.mesh = plane
	add_child(ground)

	var lines = SurfaceTool.new()
	lines.begin(Mesh.PRIMITIVE_LINES)
	var reach = GRID_STEP * GRID_LINES / 2
	for i in range(-GRID_LINES / 2, GRID_LINES / 2 + 1):
		var d = i * GRID_STEP
		for p in [Vector3(d, 0, -reach), Vector3(d, 0, reach), Vector3(-reach, 0, d), Vector3(reach, 0, d)]:
			lines.add_color(GRID)
			lines.add_vertex(p)
	var grid_mesh = lines.commit()
	grid_mesh.surface_set_material(0, material(true))
	grid = MeshInstance.new()
	grid.mesh = grid_mesh
	add_child(grid)


func build_road(st):
	var points = sample_route(PIECE_LENGTH)
	var headings = []
	for i in range(points.size() - 1):
		headings.append(atan2(points[i + 1].x - points[i].x, points[i + 1].z - points[i].z))
	for i in range(points.size() - 1):
		var a = points[i]
		var b = points[i + 1]
		var length = a.distance_to(b)
		var dir = (b - a) / length if length > 0 else Vector3(0, 0, 1)
		var back = reach(headings, i)
		var ahead = reach(headings, i + 1)
		var mid = (a + b) * 0.5 + dir * ((ahead - back) / 2)
		mid.y = -0.08
		var xf = pose(mid, headings[i])
		var half = Vector3(ROAD_HALF_WIDTH, 0.1, (length + back + ahead) / 2)
		add_box(st, xf, Vector3.ZERO, half, ROAD_COLOR)
		var top = half.y + 0.03
		for side in [-1, 1]:
			add_top(st, xf, Vector3(side * (half.x - 0.45), top, 0), 0.12, half.z, MARKING)
		add_top(st, xf, Vector3(0, top, 0), 0.1, min(1.25, half.z / 2), MARKING)


# How far a piece reaches past the joint to close the wedge on the outside of a bend.
func reach(headings, joint):
	if joint == 0 or joint >= headings.size():
		return 0.0
	var turn = fmod(headings[joint] - headings[joint - 1] + 3 * PI, 2 * PI) - PI
	return ROAD_HALF_WIDTH * tan(abs(turn) / 2) + ROAD_SEAM


func build_walls(st):
	var min_x = route[0].x
	var max_x = route[0].x
	var min_z = route[0].z
	var max_z = route[0].z
	for p in route:
		min_x = min(min_x, p.x)
		max_x = max(max_x, p.x)
		min_z = min(min_z, p.z)
		max_z = max(max_z, p.z)
	min_x -= VERGE
	max_x += VERGE
	min_z -= VERGE
	max_z += VERGE
	var cx = (min_x + max_x) / 2
	var cz = (min_z + max_z) / 2
	var half_x = (max_x - min_x) / 2 + 2 * WALL_HALF_THICKNESS
	var half_z = (max_z - min_z) / 2
	var t = WALL_HALF_THICKNESS
	var y = WALL_HALF_HEIGHT
	var walls = [[Vector3(cx, y, min_z - t), Vector3(half_x, y, t)], [Vector3(cx, y, max_z + t), Vector3(half_x, y, t)],
			[Vector3(min_x - t, y, cz), Vector3(t, y, half_z)], [Vector3(max_x + t, y, cz), Vector3(t, y, half_z)]]
	for w in walls:
		add_box(st, pose(w[0], 0), Vector3.ZERO, w[1], BARRIER)


func build_arch(lit, bright, xf, half):
	var t = 0.5
	for side in [-1, 1]:
		add_box(lit, xf, Vector3(side * (half.x - t / 2), 0, 0), Vector3(t / 2, half.y, t / 2), ARCH)
	add_box(lit, xf, Vector3(0, half.y - t / 2, 0), Vector3(half.x, t / 2, t / 2), ARCH)
	add_box(bright, xf, Vector3(0, half.y - t - 0.6, 0), Vector3(half.x - t, 0.6, t / 4), ARCH_BANNER)


func build_finish(lit, bright, xf, half):
	var t = 0.5
	var rise = 5.0
	for side in [-1, 1]:
		var x = side * (half.x - t / 2)
		add_box(lit, xf, Vector3(x, rise / 2, 0), Vector3(t / 2, half.y + rise / 2, t / 2), FINISH_POST)
		add_chequer(bright, xf, Vector3(x - side * (1.2 + t / 2), half.y + rise - 0.7, 0), 1.2, 0.7, t / 2)
	add_chequer(bright, xf, Vector3(0, half.y - t, 0), half.x, t, t / 2)


func add_chequer(st, xf, center, half_width, half_height, half_depth):
	var size = half_height
	var squares = max(2, int(half_width * 2 / size))
	var width = half_width * 2 / squares
	for row in range(2):
		for i in range(squares):
			var at = center + Vector3(-half_width + width * (i + 0.5), half_height - size * (row + 0.5), 0)
			add_box(st, xf, at, Vector3(width / 2, size / 2, half_depth), FINISH_DARK if (i + row) % 2 else FINISH_LIGHT)


func build_car():
	car = Spatial.new()
	add_child(car)
	var st = SurfaceTool.new()
	st.begin(Mesh.PRIMITIVE_TRIANGLES)
	var h = CHASSIS_HALF
	add_box(st, Transform.IDENTITY, Vector3(0, CHASSIS_LIFT, 0), h, CAR_BODY)
	add_box(st, Transform.IDENTITY, Vector3(0, CHASSIS_LIFT + h.y * 1.6, h.z * 0.15), Vector3(h.x * 0.82, h.y * 0.6, h.z * 0.45), CAR_GLASS)
	var body_mesh = st.commit()
	body_mesh.surface_set_material(0, material(false))
	var body = MeshInstance.new()
	body.mesh = body_mesh
	car.add_child(body)

	var tyre = CylinderMesh.new()
	tyre.top_radius = WHEEL_RADIUS
	tyre.bottom_radius = WHEEL_RADIUS
	tyre.height = WHEEL_WIDTH
	tyre.radial_segments = 16
	tyre.rings = 1
	var rubber = SpatialMaterial.new()
	rubber.albedo_color = WHEEL
	rubber.roughness = 1
	rubber.metallic_specular = 0
	tyre.material = rubber
	var x = h.x - 0.3 * WHEEL_WIDTH
	var z = h.z - WHEEL_RADIUS * 1.15
	var y = CHASSIS_LIFT - h.y - 0.05 - 0.35 * 0.6
	for side in [-1, 1]:
		for end in [-1, 1]:  # -1: the front (our +z)
			var mount = Spatial.new()
			mount.translation = Vector3(side * x, y, end * z)
			car.add_child(mount)
			var wheel = MeshInstance.new()
			wheel.mesh = tyre
			mount.add_child(wheel)
			wheels.append(wheel)
			if end < 0:
				front_wheels.append(mount)

	# The blob shadow: a soft dark disc on the road under the car.
	var image = Image.new()
	image.create(64, 64, false, Image.FORMAT_RGBA8)
	image.lock()
	for i in range(64):
		for j in range(64):
			var r = Vector2(i - 31.5, j - 31.5).length() / 32.0
			image.set_pixel(i, j, Color(0, 0, 0, 0.45 * clamp(1.0 - r * r, 0.0, 1.0)))
	image.unlock()
	var texture = ImageTexture.new()
	texture.create_from_image(image)
	var blob = QuadMesh.new()
	blob.size = Vector2(2 * h.x + 0.6, 2 * h.z + 0.6)
	var shade = SpatialMaterial.new()
	shade.flags_unshaded = true
	shade.flags_transparent = true
	shade.albedo_texture = texture
	blob.material = shade
	var shadow = MeshInstance.new()
	shadow.mesh = blob
	shadow.rotation = Vector3(-PI / 2, 0, 0)
	shadow.translation = Vector3(0, 0.03 - CAR_HEIGHT + 0.02, 0)
	car.add_child(shadow)


func place_car(delta):
	var at = along_route(travelled)
	var ahead = along_route(travelled + 6.0)
	car.transform = pose(at[0] + Vector3(0, CAR_HEIGHT, 0), at[1])
	var steer = clamp(fmod(ahead[1] - at[1] + 3 * PI, 2 * PI) - PI, -0.55, 0.55)
	for mount in front_wheels:
		mount.rotation = Vector3(0, -steer, 0)
	for wheel in wheels:
		wheel.rotation = Vector3(wheel.rotation.x - CAR_SPEED * delta / WHEEL_RADIUS, 0, PI / 2)


# The chase camera: behind and above the car, swinging round after it; further back on a
# narrower screen.
func follow(delta):
	var size = get_viewport().size
	var narrower = (size.y / size.x) / (9.0 / 16.0)
	var back = sqrt(narrower) if narrower > 1 else 1.0
	var heading = heading_at(travelled)
	var k = 1.0 - exp(-CHASE_RATE * delta)
	camera_yaw += (fmod(heading - camera_yaw + 3 * PI, 2 * PI) - PI) * k
	var target = along_route(travelled)[0] + Vector3(0, CAR_HEIGHT, 0)
	var eye = target + Vector3(-sin(camera_yaw), 0, -cos(camera_yaw)) * (CHASE_DISTANCE * back)
	eye.y = target.y + CHASE_HEIGHT * back
	camera.look_at_from_position(g(eye), g(target + Vector3(0, CHASE_LOOK_HEIGHT, 0)), Vector3.UP)
	var c = camera.global_transform.origin
	ground.translation = Vector3(c.x, GROUND_Y, c.z)
	grid.translation = Vector3(floor(c.x / GRID_STEP) * GRID_STEP, GROUND_Y + 0.01, floor(c.z / GRID_STEP) * GRID_STEP)


func font(size):
	if not fonts.has(size):
		var data = DynamicFontData.new()
		data.font_path = font_file
		var f = DynamicFont.new()
		f.font_data = data
		f.size = size
		fonts[size] = f
	return fonts[size]


func label(parent, text, rect, size, color, align = Label.ALIGN_CENTER):
	var l = Label.new()
	l.text = text
	l.rect_position = rect.position
	l.rect_size = rect.size
	l.align = align
	l.valign = Label.VALIGN_CENTER
	l.add_font_override("font", font(int(round(size * hud_scale))))
	l.add_color_override("font_color", color)
	parent.add_child(l)
	return l


func panel(parent, rect, color):
	var p = ColorRect.new()
	p.color = color
	p.rect_position = rect.position
	p.rect_size = rect.size
	parent.add_child(p)
	return p


# The HUD in window pixels, laid out as our canvas scaler does: reference 1280x720, matched half
# to the width and half to the height. Fonts are made at the drawn size so texts stay sharp.
func build_hud():
	var size = get_viewport().size
	hud_scale = sqrt(size.x / REFERENCE.x * size.y / REFERENCE.y)
	var s = hud_scale
	var layer = CanvasLayer.new()
	add_child(layer)
	var root = Control.new()
	root.rect_size = size
	root.mouse_filter = Control.MOUSE_FILTER_IGNORE
	layer.add_child(root)
	var room = BANNER_ROOM_UNITS * s
	time_label = label(root, "Time: 0.00", Rect2(Vector2(10, 15) * s, Vector2(240, 50) * s), 24, Color.white, Label.ALIGN_LEFT)
	var pause = Rect2(size.x - 116 * s, 16 * s, 100 * s, 100 * s)
	panel(root, pause, BAR)
	label(root, "暂停", pause, 32, Color.white)
	var reset = Rect2(size.x - 180 * s, size.y - room - 180 * s, 140 * s, 140 * s)
	panel(root, reset, RESET)
	label(root, "复位", reset, 32, Color.white)
	finish_label = label(root, "", Rect2(Vector2.ZERO, Vector2(360, 60) * s), 30, FINISH_TEXT)
	for a in ARRIVALS:
		var w = 520 * s
		var x = (size.x - w) / 2
		if a[2] == "top_left":
			x = 16 * s
		elif a[2] == "top_right":
			x = size.x - w - 16 * s
		var toast = panel(root, Rect2(x, 120 * s, w, 70 * s), Color(0, 0, 0, 0.6))
		label(toast, a[1], Rect2(Vector2.ZERO, toast.rect_size), 30, Color.white)
		toast.visible = false
		toasts.append([a[0], toast, -1.0])
	var strip = min(0.08 * min(size.x, size.y), 110.0)
	var banner = panel(root, Rect2(0, size.y - strip, size.x, strip), PAPER)
	label(banner, "Banner 广告  BannerId", Rect2(Vector2.ZERO, banner.rect_size), strip * 0.42 / s, INK)


func update_hud(delta):
	time_label.text = "Time: %.2f" % (drawn * delta)
	var at = along_route(travelled)[0] + Vector3(0, CAR_HEIGHT, 0)
	finish_label.text = "距成为Ceo: %.2f米" % g(at).distance_to(finish_point)
	var size = get_viewport().size
	var p = camera.unproject_position(finish_point)
	if camera.is_position_behind(finish_point):
		p = Vector2(size.x - p.x, size.y)
	var edge = 0.5 * finish_label.rect_size.x
	p.x = clamp(p.x, edge, size.x - edge)
	p.y = clamp(p.y, edge, size.y - edge)
	finish_label.rect_position = p - finish_label.rect_size / 2
	for t in toasts:
		if t[2] < 0 and travelled >= t[0] and travelled < t[0] + 1:
			t[2] = 0.0
		if t[2] >= 0:
			t[2] += delta
			t[1].visible = t[2] < TOAST_SECONDS
			t[1].modulate.a = clamp(1.0 - t[2] / TOAST_SECONDS, 0.0, 1.0) * 2
			if t[2] >= TOAST_SECONDS:
				t[2] = -1.0
